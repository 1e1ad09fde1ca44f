/*
 * Splits a file path into two interned strings and works on their addresses from then on, so
 * matching and hashing never read the characters. The constructor also looks at the file type in
 * the mode to decide whether the digest text is parsed into a 16-byte record or interned as it
 * stands, and md5Text turns either form back into text. Objects and digest records come from two
 * process-wide pools, and their delete operators return no memory to them.
 */
#include "packages/DependencyFile.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "common/Log.h"
#include "common/error.h"
#include "packages/BlockPool.h"
#include "packages/StringPool.h"

namespace {

using RecordPool = BlockPool<sizeof(DependencyFile::md5rep_t), 16384, true>;
using FilePool = BlockPool<sizeof(DependencyFile), 16384, false>;

// Never destroyed: pooled objects may be released by static objects at exit.
RecordPool& record_pool() {
    static auto* pool = new RecordPool;
    return *pool;
}

FilePool& file_pool() {
    static auto* pool = new FilePool;
    return *pool;
}

// The count must lie between 1 and 31, since a shift by 32 is undefined; the callers pass 21 and
// 19.
std::uint32_t rotl(std::uint32_t v, int bits) { return (v << bits) | (v >> (32 - bits)); }

// Keeps the low 32 bits of the address. The result is good for one run only, as the same text may
// be interned elsewhere in the next.
std::uint32_t address_bits(const char* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// The value of each byte as a hexadecimal digit, or -1.
constexpr std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> values{};
    // -1 must come first, so that the digits set below overwrite it. Being negative, it also shows
    // through when two values are combined with OR.
    for (auto& v : values) v = -1;
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

// Plain char may be signed, and a byte such as 0xE9 would then index before the table.
int hex_value(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// File types (bits 12 to 15 of the mode) whose digest position holds no MD5.
bool has_no_content_digest(int mode) {
    // Mode 0x81A4 gives 8, a regular file, and so false; 0xA1FF gives 10, a symbolic link. The
    // mask also drops sign bits from a mode widened from a negative 16-bit number.
    switch ((mode >> 12) & 0xF) {
        case 4:   // directory
        case 12:  // socket
        case 2:   // character device
        case 6:   // block device
        case 1:   // FIFO
        case 10:  // symbolic link
            return true;
        default:
            return false;
    }
}

// A bad digit: its code on a line of its own on standard error, then the error.
[[noreturn]] void bad_digit(char c, DependencyFile::md5rep_t* record) {
    const unsigned code = static_cast<unsigned char>(c);
    std::fprintf(stderr, "%x\n", code);
    if (record) DependencyFile::md5rep_t::operator delete(record);
    error e(3, 1, 1, 3);
    e << "MD5 string contains non-hex symbol: " << c << " (" << code << ")";
    throw e;
}

void check_md5_length(std::string_view text) {
    // 64 digits pass too, though only the first 32 are read.
    if (text.size() != 32 && text.size() != 64) {
        error e(3, 1, 1, 3);
        e << "MD5 string size is not 32- " << text.size() << " " << std::string(text);
        throw e;
    }
}

void parse_md5_into(std::string_view text, unsigned char* out, DependencyFile::md5rep_t* record) {
    check_md5_length(text);
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = hex_value(text[2 * i]);
        const int low = hex_value(text[2 * i + 1]);
        // The OR is negative as soon as one digit is -1; if both are bad, the first is reported. A
        // good pair 'a', '7' gives 10 << 4 | 7 = 167.
        if ((high | low) < 0) bad_digit(text[high < 0 ? 2 * i : 2 * i + 1], record);
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
}

}  // namespace

namespace packages {

void parse_md5_text(std::string_view text, unsigned char* out) { parse_md5_into(text, out, nullptr); }

}  // namespace packages

void* DependencyFile::md5rep_t::operator new(std::size_t size) {
    if (size != sizeof(md5rep_t)) throw internal_error("md5rep", 9);
    return record_pool().take();
}

void DependencyFile::md5rep_t::operator delete(void*) noexcept {
    // Only reached while a digest text is rejected; standard output carries the status document.
    try {
        // An exception leaving a noexcept function would end the program, so a failed log line is
        // swallowed.
        Log::Line(3) << "void DependencyFile::md5rep_t::operator delete ";
    } catch (...) {
    }
}

std::size_t DependencyFile::md5rep_t::pooledBlocks() { return record_pool().blockCount(); }
std::size_t DependencyFile::md5rep_t::pooledFree() { return record_pool().freeInBlock(); }

void* DependencyFile::operator new(std::size_t size) {
    // A derived class inherits this operator, and a larger object would overrun its slot.
    if (size != sizeof(DependencyFile)) throw internal_error("DependencyFile", 178);
    return file_pool().take();
}

// The destructor has already run here; only the slot stays taken.
void DependencyFile::operator delete(void*) noexcept {}

std::size_t DependencyFile::pooledBlocks() { return file_pool().blockCount(); }
std::size_t DependencyFile::pooledFree() { return file_pool().freeInBlock(); }

DependencyFile::DependencyFile(const std::string& path, int fileMode, const std::string& text, Package* owningPackage)
    : Dependency(owningPackage),
      directory(StringPool::intern("")),
      baseName(directory),
      mode(fileMode),
      digestText(directory) {
    // "/usr/bin/ls" becomes "/usr/bin/" and "ls", "/etc/" leaves an empty base name, and "ls" an
    // empty directory.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        baseName = StringPool::intern(path);
    } else {
        directory = StringPool::intern(path.substr(0, slash + 1));
        baseName = StringPool::intern(path.substr(slash + 1));
    }
    if (text.empty()) return;
    if (has_no_content_digest(mode)) {
        digestText = StringPool::intern(text);
        return;
    }
    auto* record = new md5rep_t;
    parse_md5_into(text, record->bytes, record);
    // Set only after all 16 bytes are parsed, so a digest that is not null is always complete.
    digest = record;
}

// Sharing the interned pointers is what makes the copy match its source. Mode 12345 is 0x3039,
// whose file type 3 is not a directory.
DependencyFile::DependencyFile(const DependencyFile& other, Package* owningPackage)
    : Dependency(owningPackage),
      directory(other.directory),
      baseName(other.baseName),
      mode(12345),
      digestText(StringPool::intern("")) {}

DependencyFile::~DependencyFile() = default;

std::string DependencyFile::getName() const { return std::string(directory) + baseName; }

// A null or logical capability fails the cast and gives false.
bool DependencyFile::matches(const Dependency* capability) const {
    auto* other = dynamic_cast<const DependencyFile*>(capability);
    return other && other->directory == directory && other->baseName == baseName;
}

std::uint32_t DependencyFile::hash() const {
    // Different rotations and factors keep the two parts from being interchangeable; overflow
    // simply wraps.
    return rotl(address_bits(directory), 21) * 5u + rotl(address_bits(baseName), 19) * 3u;
}

bool DependencyFile::sameKey(const Dependency* other) const { return matches(other); }

bool DependencyFile::identical(const DependencyPtr& other) const { return matches(other.get()); }

// If the owning package is gone, owner reads as null and the copy goes to the dummy master
// package.
DependencyPtr DependencyFile::clone() const { return DependencyPtr(new DependencyFile(*this, owner)); }

std::ostream& DependencyFile::print(std::ostream& os) const { return os << directory << baseName; }

std::string DependencyFile::md5Text() const {
    // Without a record this is the link target or other interned text, or empty if none was given.
    if (!digest) return digestText;
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (std::size_t i = 0; i < 16; ++i) {
        text[2 * i] = digits[digest->bytes[i] >> 4];
        text[2 * i + 1] = digits[digest->bytes[i] & 0xF];
    }
    return text;
}
