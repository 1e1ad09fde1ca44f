/*
 * Computes MD5 digests of byte blocks, streams and files and hands them out as hex text. A stream
 * runs through an Md5Context block by block, while a file goes by path to the shared digest code.
 * Given a null buffer, the text functions allocate one that the caller must free.
 */
#include "common/md5.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/error.h"

void Md5Context::update(const void* data, std::size_t size) { context.update(data, size); }

void Md5Context::finish(unsigned char digest[16]) {
    unsigned char bytes[::digest::Context::kMaxSize];
    // MD5 has 16 bytes; finish raises rather than hand back a short digest.
    if (context.finish(bytes) != 16) throw INTERNAL_ERROR;
    std::memcpy(digest, bytes, 16);
}

char* Md5Context::finishText(char* buffer) {
    unsigned char digest[16];
    finish(digest);
    if (!buffer) {
        buffer = static_cast<char*>(std::malloc(33));
        if (!buffer) return nullptr;
    }
    const std::string text = md5_digest_to_hex(digest);
    // The 32 digits and the NUL that c_str supplies make the 33 bytes.
    std::memcpy(buffer, text.c_str(), 33);
    return buffer;
}

char* md5_stream(std::FILE* stream, char* buffer) {
    Md5Context context;
    unsigned char block[8192];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) context.update(block, got);
    // A digest of only the bytes before a read error would pass for the file's digest.
    if (std::ferror(stream)) {
        // Callers look to errno for the reason, so it must not stay zero.
        if (errno == 0) errno = EIO;
        return nullptr;
    }
    return context.finishText(buffer);
}

char* md5_file(const std::string& path, char* buffer) {
    const std::optional<std::string> text = ::digest::of_file(::digest::Algorithm::md5, path);
    if (!text) return nullptr;
    if (!buffer) {
        buffer = static_cast<char*>(std::malloc(33));
        if (!buffer) return nullptr;
    }
    std::memcpy(buffer, text->c_str(), 33);
    return buffer;
}

// The local buffer rules out the malloc path, so null here means that opening or reading failed.
std::string get_file_md5(const std::string& path) {
    char buffer[33];
    const char* text = md5_file(path, buffer);
    return text ? std::string(text) : std::string();
}

std::string md5_digest_to_hex(const unsigned char digest[16]) { return ::digest::to_hex(digest, 16); }
