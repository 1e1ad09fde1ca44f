#include "packages/StringPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const std::size_t kChunkSize = 65536;

const std::size_t kPrimes[] = {5ul,         53ul,        97ul,         193ul,        389ul,       769ul,
                               1543ul,      3079ul,      6151ul,       12289ul,      24593ul,     49157ul,
                               98317ul,     196613ul,    393241ul,     786433ul,     1572869ul,   3145739ul,
                               6291469ul,   12582917ul,  25165843ul,   50331653ul,   100663319ul, 201326611ul,
                               402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul};

// Chunks of text are never freed: the pointers handed out stay valid until the process ends. The
// list keeps them reachable for leak checkers.
std::vector<char*>& chunk_list() {
    static auto* chunks = new std::vector<char*>;
    return *chunks;
}

char* take_chunk(std::size_t bytes) {
    char* chunk = static_cast<char*>(std::malloc(bytes));
    if (!chunk) throw std::bad_alloc();
    chunk_list().push_back(chunk);
    return chunk;
}

}  // namespace

std::size_t next_table_prime(std::size_t n) {
    const std::size_t* end = kPrimes + sizeof(kPrimes) / sizeof(kPrimes[0]);
    const std::size_t* p = std::lower_bound(kPrimes, end, n);
    return p == end ? *(end - 1) : *p;
}

std::uint32_t StringPool::hashText(const char* text) {
    std::uint32_t h = 0;
    for (const char* p = text; *p; ++p) h = 5 * h + static_cast<std::uint32_t>(static_cast<signed char>(*p));
    return h;
}

StringPool::StringPool() : buckets(next_table_prime(100), nullptr) {}

StringPool::~StringPool() {
    for (Node* head : buckets) {
        while (head) {
            Node* next = head->next;
            delete head;
            head = next;
        }
    }
}

StringPool& StringPool::instance() {
    // Never destroyed: interned pointers are used by objects that live until the process ends,
    // static ones included.
    static auto* pool = new StringPool;
    return *pool;
}

char* StringPool::store(const char* text, std::size_t bytes) {
    // A text too long for a chunk gets storage of its own; the current chunk stays in use.
    if (bytes > kChunkSize) {
        char* own = take_chunk(bytes);
        std::memcpy(own, text, bytes);
        return own;
    }
    if (arenaRemaining < bytes) {
        arenaPosition = take_chunk(kChunkSize);
        arenaRemaining = kChunkSize;
    }
    char* copy = arenaPosition;
    std::memcpy(copy, text, bytes);
    std::size_t step = std::min<std::size_t>((bytes + 3) & ~std::size_t(3), arenaRemaining);
    arenaPosition += step;
    arenaRemaining -= static_cast<std::uint32_t>(step);
    return copy;
}

void StringPool::grow(std::size_t wanted) {
    std::size_t size = next_table_prime(wanted);
    if (size <= buckets.size()) return;
    std::vector<Node*> table(size, nullptr);
    for (Node* head : buckets) {
        while (head) {
            Node* next = head->next;
            Node*& slot = table[head->hash % size];
            head->next = slot;
            slot = head;
            head = next;
        }
    }
    buckets.swap(table);
}

const char* StringPool::add(const char* text) {
    if (!text) text = "";
    const std::uint32_t h = hashText(text);
    for (Node* n = buckets[h % buckets.size()]; n; n = n->next) {
        if (n->hash == h && std::strcmp(n->text, text) == 0) return n->text;
    }
    const char* copy = store(text, std::strlen(text) + 1);
    if (count + 1 > buckets.size()) grow(count + 1);
    Node*& head = buckets[h % buckets.size()];
    head = new Node{head, copy, h};
    ++count;
    return copy;
}
