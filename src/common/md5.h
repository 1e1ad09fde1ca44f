// MD5 digests (RFC 1321) of byte blocks and files, in their 32-character lower-case text form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/Digest.h"

// One running digest: feed it bytes, then finish it once. Raises error when libcrypto cannot be
// loaded or fails (digest::Context).
class Md5Context {
public:
    Md5Context() : context(digest::Algorithm::md5) {}

    void update(const void* data, std::size_t size);
    // The 16 digest bytes; the context is wiped afterwards.
    void finish(unsigned char digest[16]);
    // The digest text (32 hex digits and a NUL) written into buffer (at least 33 bytes); without a
    // buffer one is taken with malloc and owned by the caller (null when that fails).
    char* finishText(char* buffer);

private:
    digest::Context context;
};

// The digest text of what the stream yields up to its end; null when reading fails, with errno
// telling why.
char* md5_stream(std::FILE* stream, char* buffer);

// The digest text of the file's content written as by Md5Context::finishText; null when the file
// cannot be opened or read, with errno telling why.
char* md5_file(const std::string& path, char* buffer);

// The digest text of the file's content, or the empty string when it cannot be opened or read.
std::string get_file_md5(const std::string& path);

// A 16-byte digest as 32 lower-case hexadecimal digits, high nibble first.
std::string md5_digest_to_hex(const unsigned char digest[16]);
