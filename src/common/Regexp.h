// A POSIX extended regular expression (with the \d and \w escapes), compiled once and searched
// in texts; it records sub-matches only when asked for at construction.
#pragma once

#include <string>
#include <vector>

class Regexp {
public:
    struct Compiled;

    explicit Regexp(const char* pattern, bool capture = false);
    Regexp(const Regexp& other);
    Regexp& operator=(const Regexp& other);
    ~Regexp();

    // Whether the pattern matches anywhere in the text.
    bool match(const char* text) const;
    // The number of parenthesised sub-expressions plus one; capturing expressions only.
    int getNumSubexpr() const;
    // Like match, and records the sub-matches; capturing expressions only.
    bool matchSub(const std::string& text);
    // Sub-match number index of the last successful matchSub (0: the whole match).
    std::string getMatch(unsigned index) const;

private:
    void release();

    // Shared between copies; the count is a plain int, so copies stay on one thread.
    Compiled* compiled;
    std::vector<std::string> subMatches;
};

// True when one of the expressions matches the text; the first match ends the search.
bool match_any_regexp(const std::vector<Regexp>& list, const std::string& text);
