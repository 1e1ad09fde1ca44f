// A hash of texts a word at a time, for tables of kept texts: quicker than a hash that goes a byte
// at a time, and every byte changes its top bits, which number the slots of a table whose size is
// a power of two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class WordHash {
public:
    // The seed tells apart texts that only split the same bytes differently (their lengths, say).
    explicit WordHash(std::uint64_t seed) : h(seed * kMultiplier) {}

    WordHash& add(const char* data, std::size_t size) {
        if (size >= 8) {
            // Whole words only: the last one ends at the text's end and may overlap the others.
            const char* last = data + size - 8;
            for (const char* p = data; p < last; p += 8) mix(load64(p));
            mix(load64(last));
        } else if (size >= 4) {
            mix(std::uint64_t(load32(data)) << 32 | load32(data + size - 4));
        } else if (size > 0) {
            const auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(data[i])); };
            mix(byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
        }
        return *this;
    }

    std::uint32_t finish() const {
        std::uint64_t f = h ^ (h >> 32);
        f *= kMultiplier;
        return static_cast<std::uint32_t>(f >> 32);
    }

private:
    static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

    static std::uint64_t load64(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static std::uint32_t load32(const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    void mix(std::uint64_t word) {
        h = (h ^ word) * kMultiplier;
        h = (h << 31) | (h >> 33);
    }

    std::uint64_t h;
};
