// Package-cache records come from files that sources and earlier runs wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/error.h"
#include "packages/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* stream = ::fmemopen(text.data(), text.size(), "r");
    if (!stream) return 0;
    int lines = 0;
    for (int records = 0; records < 64; ++records) {
        try {
            std::unique_ptr<Package> package(Package::createFromCache(stream, lines));
            if (!package) break;
        } catch (const error&) {
            break;
        }
    }
    std::fclose(stream);
    return 0;
}
