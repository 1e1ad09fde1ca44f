// Message digests (MD5, SHA-1, SHA-2) of byte blocks and files through libcrypto, which is opened
// on the first digest; the one place that runs libcrypto's digest calls and checks their results.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace digest {

enum class Algorithm { md5, sha1, sha224, sha256, sha384, sha512 };

// The algorithm of a checksum type as yum's repository index names it ("sha" is SHA-1 there), in
// either case; none for a name it does not know.
std::optional<Algorithm> algorithm_named(std::string_view name);
const char* algorithm_name(Algorithm algorithm);

// One running digest: feed it bytes, then finish it once. Raises error when libcrypto cannot be
// loaded (the error names the library) or fails; a failed digest is never taken for a result.
class Context {
public:
    explicit Context(Algorithm algorithm);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void update(const void* data, std::size_t size);
    // Writes the digest bytes (at most kMaxSize) and returns their number; the context is wiped
    // afterwards.
    std::size_t finish(unsigned char* bytes);
    // The digest as lower-case hexadecimal text.
    std::string finishHex();

    static constexpr std::size_t kMaxSize = 64;

private:
    [[noreturn]] void fail(const char* step) const;

    Algorithm algorithm;
    evp_md_ctx_st* ctx;
};

// Bytes as lower-case hexadecimal digits, high nibble first.
std::string to_hex(const unsigned char* bytes, std::size_t size);

// The hexadecimal digest of the text.
std::string of_text(Algorithm algorithm, std::string_view text);

// The hexadecimal digest of the file's content; nullopt when it cannot be opened or read, with
// errno telling why. A failure of libcrypto is raised.
std::optional<std::string> of_file(Algorithm algorithm, const std::string& path);

}  // namespace digest
