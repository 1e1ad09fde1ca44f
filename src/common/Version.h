// A version number of the form [epoch:]version[-release], ordered by the rules of the RPM
// package manager; subclasses may replace the order by overriding compare.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class Version {
public:
    // Throws on an empty text or one that begins with a hyphen.
    explicit Version(const std::string& text);
    Version(const Version&) = default;
    Version& operator=(const Version&) = default;
    virtual ~Version();

    // Each comparison is negative when this version is the older, 0 when equal, positive when newer.
    virtual int compareEpoch(const Version& other) const;
    virtual int compareVersion(const Version& other) const;
    virtual int compareRelease(const Version& other) const;
    virtual int compare(const Version& other) const;
    virtual int compareSegments(const char* a, const char* b) const;

    bool operator==(const Version& other) const { return compare(other) == 0; }
    bool operator<(const Version& other) const { return compare(other) < 0; }
    bool operator>(const Version& other) const { return compare(other) > 0; }

    // Replaces the release and returns 0; a null or empty text changes nothing and returns -1.
    int setRelease(const char* text);
    std::string asStringNoRelease() const;
    std::string asString() const;

    std::uint32_t epoch = 0;
    bool hasEpoch = false;
    std::string version;
    std::string release;
};

std::ostream& operator<<(std::ostream& os, const Version& v);
