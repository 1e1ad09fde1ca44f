// A stream's buffer: data is [tail, head), free space [head, size). Memory is taken only when a
// stream needs it and given back when the request ends, so idle connections stay small.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace httpd {

// Bytes that the buffers of the process's servers hold, whether charged to a budget or not.
inline std::atomic<size_t> buffer_bytes{0};

// For tests: how many more allocations of a kind succeed before one fails as when memory runs
// out (below 0: none fails). Counts this one down; true when it is the one to fail.
inline bool allocation_fails(std::atomic<int>& before_failure) {
    int left = before_failure.load(std::memory_order_relaxed);
    while (left >= 0)
        if (before_failure.compare_exchange_weak(left, left - 1)) return left == 0;
    return false;
}
// Of the growths of buffers.
inline std::atomic<int> buffer_growths_before_failure{-1};

namespace buffer_memory {

// A buffer this large is a mapping of its own, which goes back to the system whole: the allocator
// would keep the memory of a crowd's bodies long after they are gone.
constexpr size_t kMappedFrom = 128 * 1024;
// Mappings of the sizes buffers grow through (powers of two) are kept for the next buffer, up to
// this many bytes: a new mapping costs a fault and the clearing of every page it is written to.
// What is kept goes back once a crowd has gone (give_back_kept).
constexpr size_t kKeptMappings = 32 << 20;

inline bool mapped(size_t size) { return size >= kMappedFrom; }

// A kept mapping holds its own link.
struct kept_mapping {
    kept_mapping* next;
    size_t size;
};
inline std::mutex kept_lock;
inline kept_mapping* kept = nullptr;
inline std::atomic<size_t> kept_bytes{0};

// A kept mapping of that size, or null.
inline char* take_kept(size_t size) {
    std::lock_guard<std::mutex> lock(kept_lock);
    for (kept_mapping** at = &kept; *at != nullptr; at = &(*at)->next) {
        kept_mapping* m = *at;
        if (m->size != size) continue;
        *at = m->next;
        kept_bytes -= size;
        return reinterpret_cast<char*>(m);
    }
    return nullptr;
}

inline void unmap_or_keep(char* buf, size_t size) {
    if ((size & (size - 1)) == 0) {
        std::lock_guard<std::mutex> lock(kept_lock);
        if (kept_bytes + size <= kKeptMappings) {
            kept = new (buf) kept_mapping{kept, size};
            kept_bytes += size;
            return;
        }
    }
    ::munmap(buf, size);
}

// Every kept mapping goes back to the system.
inline void give_back_kept() {
    std::lock_guard<std::mutex> lock(kept_lock);
    while (kept_mapping* m = kept) {
        kept = m->next;
        ::munmap(m, m->size);
    }
    kept_bytes = 0;
}

inline void release(char* buf, size_t size) {
    if (buf == nullptr) return;
    if (mapped(size))
        unmap_or_keep(buf, size);
    else
        std::free(buf);
}

// The memory of a buffer of `size` bytes in place of `old` (of old_size bytes, whose first `keep`
// bytes move along); null when there is none, and `old` stays as it was.
inline char* resize(char* old, size_t old_size, size_t size, size_t keep) {
    if (size > old_size && allocation_fails(buffer_growths_before_failure)) return nullptr;
    if (!mapped(size) && !mapped(old_size)) return static_cast<char*>(std::realloc(old, size));
    char* fresh = mapped(size) ? take_kept(size) : nullptr;
    if (fresh == nullptr && mapped(size) && mapped(old_size)) {
        // Grown or cut in place where it can be, without copying.
        void* moved = ::mremap(old, old_size, size, MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : static_cast<char*>(moved);
    }
    if (fresh == nullptr && mapped(size)) {
        void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        fresh = map == MAP_FAILED ? nullptr : static_cast<char*>(map);
    } else if (fresh == nullptr) {
        fresh = static_cast<char*>(std::malloc(size));
    }
    if (fresh == nullptr) return nullptr;
    if (old != nullptr) std::memcpy(fresh, old, std::min({keep, old_size, size}));
    release(old, old_size);
    return fresh;
}

}  // namespace buffer_memory

struct io_buffer {
    char* buf = nullptr;
    size_t size = 0;
    size_t head = 0;
    size_t tail = 0;
    uint64_t total = 0;

    io_buffer() = default;
    io_buffer(const io_buffer&) = delete;
    io_buffer& operator=(const io_buffer&) = delete;
    ~io_buffer() {
        buffer_memory::release(buf, size);
        buffer_bytes -= size;
    }

    size_t space_len() const { return size - head; }
    size_t data_len() const { return head - tail; }
    char* data() { return buf + tail; }
    char* space() { return buf + head; }
    void inc_head(size_t n) {
        head += n;
        total += n;
    }
    void inc_tail(size_t n) {
        tail += n;
        if (tail == head) head = tail = 0;
    }
    void clear() { head = tail = total = 0; }

    // Makes the buffer at least n bytes large, keeping its data; false when memory is short.
    bool reserve(size_t n) {
        if (size >= n) return true;
        return resize(n, head);
    }
    // Moves the data to the start so that the whole free space follows it.
    void compact() {
        if (tail == 0) return;
        std::memmove(buf, buf + tail, head - tail);
        head -= tail;
        tail = 0;
    }
    // Keeps only the room the data takes (from the start of the buffer).
    void shrink() {
        if (head == tail) {
            release();
            return;
        }
        if (tail != 0 || head >= size) return;
        resize(head, head);
    }
    // Keeps room for n bytes, and for the data at least (moved to the start).
    void fit(size_t n) {
        compact();
        n = std::max(n, head);
        if (n == 0)
            release();
        else if (n < size)
            resize(n, head);
    }
    // Exchanges the memory and what it holds with the other's.
    void swap(io_buffer& other) {
        std::swap(buf, other.buf);
        std::swap(size, other.size);
        std::swap(head, other.head);
        std::swap(tail, other.tail);
        std::swap(total, other.total);
    }
    // Gives the memory back when no data is held.
    void release() {
        if (head != tail) return;
        buffer_memory::release(buf, size);
        buffer_bytes -= size;
        buf = nullptr;
        size = head = tail = 0;
    }

private:
    // The first `keep` bytes stay; false when memory is short (nothing changes then).
    bool resize(size_t n, size_t keep) {
        char* moved = buffer_memory::resize(buf, size, n, keep);
        if (moved == nullptr) return false;
        buffer_bytes += n;
        buffer_bytes -= size;
        buf = moved;
        size = n;
        return true;
    }
};

}  // namespace httpd
