// Package-cache records come from files that sources and earlier runs wrote. The repository reads
// them through a read-ahead buffer of its own: it must get exactly what the record reader gets.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "packages/DependencyFile.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

// Flattens a package to one string, so that a difference in dynamic type, listed fields or
// dependency order shows up as unequal text. The digest is taken as 16 raw bytes, because a zero
// byte in it would otherwise cut the text short.
std::string described(const Package& p) {
    std::ostringstream os;
    os << p << ' ' << typeid(p).name() << ' ' << p.fileNameAsSet() << ' ' << p.size << ' ' << p.buildTime << ' '
       << p.installTime << ' ' << std::string(reinterpret_cast<const char*>(p.md5), 16);
    for (const auto* list : {&p.requireList, &p.provideList, &p.conflictList, &p.obsoleteList}) {
        os << '|';
        for (const DependencyPtr& d : *list) {
            const Dependency& entry = *d;
            os << ' ' << typeid(entry).name() << ' ' << entry;
            if (const auto* file = dynamic_cast<const DependencyFile*>(&entry))
                os << ' ' << file->mode << ' ' << file->md5Text();
        }
    }
    return os.str();
}

// What one reader made of the input. Packages read before a failure stay in the list, so both
// readers must also stop at the same record.
struct Outcome {
    std::vector<std::string> packages;
    std::string error;
};

// Takes the text by value because fmemopen wants a writable buffer, which must outlive the stream.
Outcome record_by_record(std::string text) {
    Outcome outcome;
    std::FILE* stream = ::fmemopen(text.data(), text.size(), "r");
    if (!stream) std::abort();
    int lines = 0;
    try {
        for (int c; (c = std::fgetc(stream)) != EOF;) {
            if (std::isspace(c)) continue;
            // The peeked character belongs to the record, so it goes back first. Skipping
            // whitespace lets a trailing newline end in EOF instead of starting another record.
            std::ungetc(c, stream);
            std::unique_ptr<Package> package(Package::createFromCache(stream, lines));
            outcome.packages.push_back(described(*package));
        }
    } catch (const error& e) {
        outcome.error = e.getText();
    }
    std::fclose(stream);
    return outcome;
}

Outcome by_repository(std::string text) {
    Outcome outcome;
    std::FILE* stream = ::fmemopen(text.data(), text.size(), "r");
    if (!stream) std::abort();
    Repository repository;
    try {
        repository.addFromCache(stream, 'u', Repository::DUPS_APPEND, nullptr);
    } catch (const error& e) {
        outcome.error = e.getText();
    }
    std::fclose(stream);
    for (Package* p : repository.packages) {
        outcome.packages.push_back(described(*p));
        // Freed only after being described; the repository still holds the pointers, so nothing
        // may use its list after this loop.
        delete p;
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty buffer may make fmemopen return null, which would abort without any mismatch.
    if (size == 0) return 0;
    Log::consoleLevel = -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome expected = record_by_record(text);
    const Outcome actual = by_repository(text);
    if (actual.error != expected.error || actual.packages != expected.packages) std::abort();
    return 0;
}
