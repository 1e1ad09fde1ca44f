// A version of a Debian package: stored as a Version, ordered by the rules of dpkg.
#pragma once

#include <cstddef>
#include <string>

#include "common/Version.h"

class DebVersion : public Version {
public:
    // Split as a Version is; an empty text raises err_empty_version.
    explicit DebVersion(const std::string& text);
    DebVersion(const DebVersion&) = default;
    DebVersion& operator=(const DebVersion&) = default;
    ~DebVersion() override;

    // One for each Debian package read: from a pool, as the packages are.
    static void* operator new(std::size_t size);
    static void operator delete(void* slot, std::size_t size) noexcept;

    // The parts of the RPM order have no meaning here: each raises err_no_debpartver.
    int compareEpoch(const Version& other) const override;
    int compareVersion(const Version& other) const override;
    int compareRelease(const Version& other) const override;
    int compareSegments(const char* a, const char* b) const override;

    // Both versions as texts in the Debian order: negative when this one sorts first. A version
    // that dpkg cannot parse, or one that says nothing, sorts before every valid version; two
    // such versions sort by their texts.
    int compare(const Version& other) const override;
};

namespace debversion {

// A version text split as dpkg splits it.
struct Parsed {
    unsigned long epoch = 0;
    std::string upstream;
    std::string revision;
};

// Parses the text by the rules of dpkg; the error text when it cannot.
bool parse(const std::string& text, Parsed& out, std::string& errorText);

// The Debian order of two upstream versions or revisions (dpkg's verrevcmp).
int compare_parts(const char* a, const char* b);

}  // namespace debversion
