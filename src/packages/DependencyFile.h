// A file entry of a package (a provides entry with the file's mode and digest) or a requirement
// on a file path. Entries match by directory and base name only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packages/Dependency.h"

class DependencyFile : public Dependency {
public:
    // The raw 16-byte MD5 of a regular file's content, taken from pooled blocks of zeroed records
    // that are never freed.
    struct md5rep_t {
        unsigned char bytes[16];

        static void* operator new(std::size_t size);
        // Frees nothing: records are never reused.
        static void operator delete(void* record) noexcept;
        // Blocks taken so far, and free records left in the current one.
        static std::size_t pooledBlocks();
        static std::size_t pooledFree();
    };

    // The digest text is the file's MD5 in hexadecimal for a regular file, the link target for a
    // symbolic link, or empty; a malformed MD5 text raises error.
    DependencyFile(const std::string& path, int mode, const std::string& digestText, Package* owner);
    ~DependencyFile() override;

    // Objects come from a pool and are never freed; a derived class cannot use it. Make them with
    // new and hold them in a DependencyPtr (make_shared would bypass the pool).
    static void* operator new(std::size_t size);
    static void operator delete(void* object) noexcept;
    // Blocks taken so far, and free slots left in the current one.
    static std::size_t pooledBlocks();
    static std::size_t pooledFree();

    std::string getName() const override;
    using Dependency::matches;
    bool matches(const Dependency* capability) const override;
    std::uint32_t hash() const override;
    using Dependency::sameKey;
    bool sameKey(const Dependency* other) const override;
    bool identical(const DependencyPtr& other) const override;
    // Same path and owner, mode 12345, no digest.
    DependencyPtr clone() const override;
    std::ostream& print(std::ostream& os) const override;

    bool isDirectory() const { return (mode & 0xF000) == 0x4000; }
    // The digest in 32 lower-case hexadecimal digits, else the digest text.
    std::string md5Text() const;

    // Interned: the path up to and including its last '/', and the rest.
    const char* directory;
    const char* baseName;
    int mode;
    md5rep_t* digest = nullptr;
    // Interned; the link target (or other text) of an entry that is not a regular file.
    const char* digestText;

private:
    DependencyFile(const DependencyFile& other, Package* owner);
};

namespace packages {

// Reads the first 32 digits of a 32- or 64-digit hexadecimal MD5 text into 16 bytes, the first
// digit of each pair in the high half. A text of another length, or a non-hexadecimal digit,
// raises error (3, 1, 1, 3); bytes before a bad digit may already be written.
void parse_md5_text(std::string_view text, unsigned char* out);

}  // namespace packages
