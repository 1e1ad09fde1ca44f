/*
 * Carries the logged-in session across a restart of the web server as one fixed-size record at
 * offset 0 of a descriptor. SessionTable calls load() once when it is given the store, and save()
 * whenever its logged-in session changes or is renewed. The id and tokens go in only as SHA-256
 * digests, so the record cannot be replayed as a cookie; a later server hashes what the browser
 * sends and compares digests.
 */
#include "webui/server/SessionStore.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/Digest.h"
#include "common/Log.h"

namespace {

// One record of fixed size, written at the start in a single write: a web server killed while it
// writes leaves the whole record of before or the whole new one.
constexpr char kMagic[4] = {'S', 'W', 'S', '1'};
constexpr char kLoggedIn = 'A';
constexpr char kNobody = 'N';
// Magic, state byte, seconds, microseconds, three digests: 4 + 1 + 8 + 8 + 96 = 117 bytes.
constexpr std::size_t kRecordSize = 4 + 1 + 8 + 8 + 3 * SHA256_DIGEST_LENGTH;
using Record = std::array<unsigned char, kRecordSize>;

// Least significant byte first, whatever the host's order: 258 is stored as 02 01 and six zero
// bytes. The cursor moves on by 8.
void put_number(unsigned char*& at, std::int64_t value) {
    for (int i = 0; i < 8; ++i) *at++ = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
}

std::int64_t get_number(const unsigned char*& at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(*at++) << (8 * i);
    return static_cast<std::int64_t>(value);
}

void put_digest(unsigned char*& at, const SecretDigest& digest) {
    std::memcpy(at, digest.data(), digest.size());
    at += digest.size();
}

void get_digest(const unsigned char*& at, SecretDigest& digest) {
    std::memcpy(digest.data(), at, digest.size());
    at += digest.size();
}

}  // namespace

SecretDigest digest_of(std::string_view secret) {
    SecretDigest digest{};
    digest::Context context(digest::Algorithm::sha256);
    context.update(secret.data(), secret.size());
    unsigned char bytes[digest::Context::kMaxSize];
    context.finish(bytes);
    std::memcpy(digest.data(), bytes, digest.size());
    OPENSSL_cleanse(bytes, sizeof bytes);
    return digest;
}

bool digests_equal(const SecretDigest& a, const SecretDigest& b) {
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

SessionStore::Contents SessionStore::load() const {
    Contents contents;
    Record record{};
    ssize_t n;
    while ((n = ::pread(fd.get(), record.data(), record.size(), 0)) < 0 && errno == EINTR) {
    }
    // An empty store or a failed read leaves written false, so the table may still adopt the back
    // end's recorded id.
    if (n <= 0) return contents;
    // Whatever is there, a web server wrote it: bytes that are no record let nobody in.
    contents.written = true;
    if (static_cast<std::size_t>(n) != record.size() || std::memcmp(record.data(), kMagic, sizeof kMagic) != 0 ||
        record[4] != kLoggedIn)
        return contents;
    // Skips the magic and the state byte; the fields must be read in the order save() puts them.
    const unsigned char* at = record.data() + 5;
    KeptSession session;
    session.expires.tv_sec = static_cast<time_t>(get_number(at));
    session.expires.tv_usec = static_cast<suseconds_t>(get_number(at));
    get_digest(at, session.id);
    get_digest(at, session.token);
    get_digest(at, session.former_token);
    contents.session = session;
    return contents;
}

void SessionStore::save(const KeptSession* session) {
    // Zeroed and always written at full length, so the record for nobody also overwrites the
    // digests of the session that ended.
    Record record{};
    unsigned char* at = record.data();
    std::memcpy(at, kMagic, sizeof kMagic);
    at += sizeof kMagic;
    *at++ = static_cast<unsigned char>(session != nullptr ? kLoggedIn : kNobody);
    if (session != nullptr) {
        put_number(at, session->expires.tv_sec);
        put_number(at, session->expires.tv_usec);
        put_digest(at, session->id);
        put_digest(at, session->token);
        put_digest(at, session->former_token);
    }
    ssize_t n;
    while ((n = ::pwrite(fd.get(), record.data(), record.size(), 0)) < 0 && errno == EINTR) {
    }
    // The session goes on in this server; only a later one would not know it.
    if (n != static_cast<ssize_t>(record.size()))
        Log::Line(1) << "WARNING: the web server could not keep its session for a restart: " << std::strerror(errno);
}
