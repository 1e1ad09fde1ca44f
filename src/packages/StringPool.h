// The process-wide pool of interned texts: package names, architectures, dependency names and
// file-entry parts are stored once, so two interned texts are equal exactly when their pointers
// are, and the package model compares and hashes names by pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StringPool {
public:
    StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;
    // Frees the bucket table and chain nodes; the texts stay, since pointers to them may outlive
    // the pool.
    ~StringPool();

    // The pool's copy of the text; the same text always yields the same pointer, valid until the
    // process ends.
    const char* add(const char* text);

    std::size_t size() const { return count; }
    std::size_t bucketCount() const { return buckets.size(); }

    // The one pool of the process.
    static StringPool& instance();
    static const char* intern(const char* text) { return instance().add(text); }
    static const char* intern(const std::string& text) { return instance().add(text.c_str()); }

    // h = 5 * h + c over the characters taken as signed bytes; also the name hash of the
    // repository's name index.
    static std::uint32_t hashText(const char* text);

private:
    struct Node {
        Node* next;
        const char* text;
        std::uint32_t hash;
    };

    char* store(const char* text, std::size_t bytes);
    void grow(std::size_t wanted);

    std::vector<Node*> buckets;
    std::size_t count = 0;
    char* arenaPosition = nullptr;
    std::uint32_t arenaRemaining = 0;
};

// The smallest prime of the classic SGI hash-table size list that is not below n (the largest
// 32-bit prime of the list when n is beyond it).
std::size_t next_table_prime(std::size_t n);
