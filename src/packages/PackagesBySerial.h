// The packages of the process by their serial, so that what belongs to a package can name it in
// half a pointer: hundreds of thousands of dependencies each name the package they belong to.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class Package;

namespace packages_by_serial {

constexpr unsigned kChunkBits = 16;
struct Chunk {
    Package* entries[std::size_t{1} << kChunkBits];
};
// Chunks of entries by the high half of the serial, made on first need and never freed.
inline std::atomic<Chunk*> chunks[std::size_t{1} << (32 - kChunkBits)];

// The package of that serial; null once it is gone, and for a serial never entered.
inline Package* find(std::uint32_t serial) noexcept {
    const Chunk* chunk = chunks[serial >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? chunk->entries[serial & ((std::uint32_t{1} << kChunkBits) - 1)] : nullptr;
}

// Where the entry of that serial lies, to be loaded ahead of its use; null for a serial never entered.
inline const void* entry_address(std::uint32_t serial) noexcept {
    const Chunk* chunk = chunks[serial >> kChunkBits].load(std::memory_order_relaxed);
    return chunk ? &chunk->entries[serial & ((std::uint32_t{1} << kChunkBits) - 1)] : nullptr;
}

void enter(std::uint32_t serial, Package* package);
void leave(std::uint32_t serial) noexcept;

}  // namespace packages_by_serial
