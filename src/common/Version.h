// A version number of the form [epoch:]version[-release], ordered by the rules of the RPM
// package manager; subclasses may replace the order by overriding compare.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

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
    // asString's text added to the end of `text`, with no string of its own (a package's printed
    // name is made for every install group).
    void appendTo(std::string& text) const;
    // What those print in place of an empty version text.
    static constexpr std::string_view UNVERSIONED = "no_versioning_data";

    // The texts between the epoch's colon and the first hyphen, and after that hyphen; either may
    // be empty. Valid until the process ends.
    std::string_view version() const { return {texts, header()[0]}; }
    std::string_view release() const { return {releaseText(), header()[1]}; }
    // Replaces both texts, for a reader that splits them by other rules; the epoch stays.
    void replaceTexts(std::string_view version, std::string_view release);

private:
    // asStringNoRelease's text added to the end of `text`.
    void appendNoRelease(std::string& text) const;
    // Both texts, each with its NUL, stored once for the process and shared by every version that
    // holds them: a repository keeps one version per package by the hundred thousand, and many
    // repeat. Two lengths stand before the first text.
    const char* texts;
    const std::uint32_t* header() const { return reinterpret_cast<const std::uint32_t*>(texts) - 2; }
    const char* releaseText() const { return texts + header()[0] + 1; }

public:
    std::uint32_t epoch = 0;
    bool hasEpoch = false;
};

std::ostream& operator<<(std::ostream& os, const Version& v);
