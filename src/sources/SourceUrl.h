// A location of an installation source, normalised to a local absolute path or a network URL
// with scheme, and the queries on location texts that tell local from network and split them.
#pragma once

#include <string>

class SourceUrl {
public:
    SourceUrl() = default;
    explicit SourceUrl(const std::string& location);

    const std::string& getUrl() const { return url; }

    // Not empty and beginning with '/'.
    static bool isLocal(const std::string& location);
    // The part before the last '/' followed by one '/'; "/" for a text without any.
    static std::string getDirUrl(const std::string& location);
    // The part after the last '/'; the whole text when there is none.
    static std::string getFileName(const std::string& location);

    std::string url;

private:
    void normaliseLocal();
    void normaliseNetwork();
};
