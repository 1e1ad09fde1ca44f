/*
 * Computes MD5 and SHA digests piece by piece and renders them as lower-case hex. A static table
 * ties an algorithm to its display name and to the libcrypto function that yields its method, and
 * both the contexts and the error texts draw on it. A Context goes through construction, any
 * number of updates and one finish; of_text() and of_file() run that sequence on a local object,
 * whose destructor frees the libcrypto context. A failed init, update or final call ends in an
 * exception, never in a digest.
 */
#include "common/Digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <new>

#include "common/error.h"

namespace digest {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts keep bytes above 0x7f from turning negative, which tolower() does not accept.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Known {
    Algorithm algorithm;
    const char* shown;
    const EVP_MD* (*method)();
};

// Holds the addresses of the EVP functions, not their results, so that building the table does not
// call into libcrypto.
const Known known[] = {
    {Algorithm::md5, "MD5", EVP_md5},           {Algorithm::sha1, "SHA-1", EVP_sha1},
    {Algorithm::sha224, "SHA-224", EVP_sha224}, {Algorithm::sha256, "SHA-256", EVP_sha256},
    {Algorithm::sha384, "SHA-384", EVP_sha384}, {Algorithm::sha512, "SHA-512", EVP_sha512},
};

const Known* find(Algorithm algorithm) {
    for (const Known& k : known)
        if (k.algorithm == algorithm) return &k;
    return nullptr;
}

// Null has two causes: the algorithm is not in the table, or libcrypto's own function answered
// null.
const EVP_MD* method(Algorithm algorithm) {
    const Known* k = find(algorithm);
    return k ? k->method() : nullptr;
}

}  // namespace

std::optional<Algorithm> algorithm_named(std::string_view name) {
    static const std::pair<const char*, Algorithm> names[] = {
        {"md5", Algorithm::md5},       {"sha", Algorithm::sha1},      {"sha1", Algorithm::sha1},
        {"sha224", Algorithm::sha224}, {"sha256", Algorithm::sha256}, {"sha384", Algorithm::sha384},
        {"sha512", Algorithm::sha512},
    };
    // Indexes write the type in either case ("SHA256").
    for (const auto& [text, algorithm] : names)
        if (same_ignoring_case(name, text)) return algorithm;
    return std::nullopt;
}

const char* algorithm_name(Algorithm algorithm) {
    const Known* k = find(algorithm);
    return k ? k->shown : "?";
}

Context::Context(Algorithm algorithm) : algorithm(algorithm), ctx(nullptr) {
    // Every libcrypto call answers null or 0 when the library cannot be loaded: the method is
    // asked first, so that a missing library is told apart from a lack of memory.
    const EVP_MD* md = method(algorithm);
    if (!md) {
        error e(4, 1, 1, 2);
        e << "The " << algorithm_name(algorithm)
          << " digest is not available: the crypto library libcrypto.so.3 could not be loaded or lacks it.";
        throw e;
    }
    ctx = EVP_MD_CTX_new();
    if (!ctx) throw std::bad_alloc();
    if (EVP_DigestInit_ex(ctx, md, nullptr) != 1) {
        // The destructor does not run for an object whose constructor throws, so the context has
        // to be freed here before fail() raises.
        EVP_MD_CTX_free(ctx);
        ctx = nullptr;
        fail("start");
    }
}

Context::~Context() { EVP_MD_CTX_free(ctx); }

void Context::fail(const char* step) const {
    error e(4, 1, 1, 2);
    e << "The crypto library libcrypto.so.3 failed to " << step << " a " << algorithm_name(algorithm) << " digest.";
    throw e;
}

void Context::update(const void* data, std::size_t size) {
    // An empty block is skipped, so the null pointer that an empty string_view may carry does not
    // reach libcrypto.
    if (size != 0 && EVP_DigestUpdate(ctx, data, size) != 1) fail("compute");
}

std::size_t Context::finish(unsigned char* bytes) {
    unsigned int size = 0;
    const bool done = EVP_DigestFinal_ex(ctx, bytes, &size) == 1;
    // Runs before the check so that the state is cleared after a failed finish too. It also drops
    // the method chosen in the constructor, which is why a Context is finished once.
    EVP_MD_CTX_reset(ctx);
    if (!done || size == 0 || size > kMaxSize) fail("finish");
    return size;
}

std::string Context::finishHex() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    // finish() checks against kMaxSize while the buffer has OpenSSL's size; the build stops here
    // if the two ever differ.
    static_assert(EVP_MAX_MD_SIZE == kMaxSize);
    const std::size_t size = finish(bytes);
    return to_hex(bytes, size);
}

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // The byte 0xa7 gives 'a' from its high four bits (10) and '7' from its low four.
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return text;
}

std::string of_text(Algorithm algorithm, std::string_view text) {
    Context context(algorithm);
    context.update(text.data(), text.size());
    return context.finishHex();
}

std::optional<std::string> of_file(Algorithm algorithm, const std::string& path) {
    Context context(algorithm);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1 << 16];
    ssize_t n;
    // A read interrupted by a signal gives -1 with EINTR and is tried again; the loop ends at 0,
    // the end of the file, or at another error.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) context.update(buffer, static_cast<std::size_t>(n));
    // A digest of only the bytes before a read error would pass for the file's digest.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        errno = readErrno;
        return std::nullopt;
    }
    return context.finishHex();
}

}  // namespace digest
