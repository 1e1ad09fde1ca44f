// A stream's buffer: data is [tail, head), free space [head, size). Memory is taken only when a
// stream needs it and given back when the request ends, so idle connections stay small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace httpd {

struct io_buffer {
    char* buf = nullptr;
    size_t size = 0;
    size_t head = 0;
    size_t tail = 0;
    uint64_t total = 0;

    io_buffer() = default;
    io_buffer(const io_buffer&) = delete;
    io_buffer& operator=(const io_buffer&) = delete;
    ~io_buffer() { std::free(buf); }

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
        char* grown = static_cast<char*>(std::realloc(buf, n));
        if (grown == nullptr) return false;
        buf = grown;
        size = n;
        return true;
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
        if (char* kept = static_cast<char*>(std::realloc(buf, head))) {
            buf = kept;
            size = head;
        }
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
        std::free(buf);
        buf = nullptr;
        size = head = tail = 0;
    }
};

}  // namespace httpd
