#include "packages/PackagesBySerial.h"

#include <cstdlib>
#include <new>

namespace packages_by_serial {

namespace {

constexpr std::uint32_t kLowMask = (std::uint32_t{1} << kChunkBits) - 1;

}  // namespace

void enter(std::uint32_t serial, Package* package) {
    std::atomic<Chunk*>& slot = chunks[serial >> kChunkBits];
    Chunk* chunk = slot.load(std::memory_order_acquire);
    if (!chunk) {
        // Zeroed pages come in as they are first written: a chunk costs what its packages use.
        auto* made = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk)));
        if (!made) throw std::bad_alloc();
        if (slot.compare_exchange_strong(chunk, made, std::memory_order_acq_rel)) {
            chunk = made;
        } else {
            std::free(made);
        }
    }
    chunk->entries[serial & kLowMask] = package;
}

void leave(std::uint32_t serial) noexcept {
    if (Chunk* chunk = chunks[serial >> kChunkBits].load(std::memory_order_acquire))
        chunk->entries[serial & kLowMask] = nullptr;
}

}  // namespace packages_by_serial
