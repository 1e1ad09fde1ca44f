// What a web server started again after its predecessor's end needs of the logged-in session: the
// SHA-256 of the session's id and of its CSRF token, and its expiry. It lives in a descriptor that
// web mode hands to every web-server child it starts; neither the id nor the token is ever in it.
#pragma once

#include <openssl/sha.h>
#include <sys/time.h>

#include <array>
#include <optional>
#include <string_view>

#include "common/UniqueFd.h"

using SecretDigest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

// The SHA-256 of a secret (ids and tokens carry 122 bits and more: no salt is needed); raises error
// when libcrypto cannot give it.
SecretDigest digest_of(std::string_view secret);
// Equality of two digests in a time that does not depend on where they differ.
bool digests_equal(const SecretDigest& a, const SecretDigest& b);

// The logged-in session as the store keeps it.
struct KeptSession {
    SecretDigest id{};
    SecretDigest token{};
    // The token of the pages that the browser may still hold from the server before; all zero
    // when there is none.
    SecretDigest former_token{};
    timeval expires{};
};

class SessionStore {
public:
    // What the store holds.
    struct Contents {
        // A web server wrote it: it, not the back end's recorded id, says who is logged in.
        bool written = false;
        // The logged-in session; none when nobody is logged in (or the bytes are no record).
        std::optional<KeptSession> session;
    };

    // Takes the descriptor over.
    explicit SessionStore(int fd) : fd(fd) {}

    Contents load() const;
    // Writes the logged-in session, or that nobody is logged in (null), in one write in place.
    void save(const KeptSession* session);

private:
    UniqueFd fd;
};
