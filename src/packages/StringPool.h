// The process-wide pool of interned texts: package names, architectures, dependency names and
// file-entry parts are stored once, so two interned texts are equal exactly when their pointers
// are, and the package model compares and hashes names by pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packages/PlacedRecords.h"

class StringPool {
public:
    StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;
    // Frees the slot table; the texts stay, since pointers to them may outlive the pool.
    ~StringPool() = default;

    // The pool's copy of the text; the same text always yields the same pointer, valid until the
    // process ends.
    const char* add(const char* text);
    // The same for the text up to its first NUL, if it holds one (as its c_str() would read).
    const char* add(std::string_view text);
    // The place of that copy: half a pointer, for the objects kept by the hundred thousand.
    std::uint32_t addPlace(std::string_view text);

    std::size_t size() const { return texts.size(); }
    // Slots of the table, a power of two; it doubles before it is more than seven eighths full.
    std::size_t slotCount() const { return texts.slotCount(); }

    // The one pool of the process.
    static StringPool& instance();
    static const char* intern(const char* text) { return instance().add(text); }
    static const char* intern(const std::string& text) { return instance().add(text.c_str()); }
    static const char* intern(std::string_view text) { return instance().add(text); }
    static std::uint32_t internPlace(std::string_view text) { return instance().addPlace(text); }
    // The interned text at a place from any pool; null for place 0.
    static const char* text(std::uint32_t place) { return PlacedRecords::at(place); }

    // h = 5 * h + c over the characters taken as signed bytes; also the name hash of the
    // repository's name index.
    static std::uint32_t hashText(const char* text);

private:
    std::uint32_t addBytes(const char* text, std::size_t length);

    // Each text with its NUL; a probe compares texts only when the hashes are equal.
    PlacedRecords texts;
};

// A hash of the bytes for the tables of interned texts (WordHash, seeded with the length): quicker
// than the name hash, which goes a byte at a time.
std::uint32_t hash_bytes(const char* data, std::size_t size);

// The smallest prime of the classic SGI hash-table size list that is not below n (the largest
// 32-bit prime of the list when n is beyond it).
std::size_t next_table_prime(std::size_t n);
