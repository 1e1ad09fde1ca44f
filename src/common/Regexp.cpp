/*
 * Wraps Boost's POSIX-style calls, whose return codes become error exceptions, except that no
 * match is simply false. Copies share one compiled expression through a reference count, while
 * each object keeps its own sub-matches. Capturing is fixed at construction, and getMatch needs a
 * successful matchSub on the same object first.
 */
#include "common/Regexp.h"

#include <boost/cregex.hpp>
#include <boost/format.hpp>

#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

struct Regexp::Compiled {
    int refs = 1;
    bool capture = false;
    boost::regex_tA expr{};
};

namespace {
Messages msgs;

error regexp_error(int cls, int supp, const char* key) {
    error e(cls, 1, 1, supp);
    e << msgs.getMessage(key);
    return e;
}
}  // namespace

Regexp::Regexp(const char* pattern, bool capture) : compiled(new Compiled) {
    compiled->capture = capture;
    // REG_NEWLINE keeps a dot from matching a line break, so .* stays within one line.
    int flags = boost::REG_EXTENDED | boost::REG_NEWLINE;
    if (!capture) flags |= boost::REG_NOSUB;
    int rc = boost::regcompA(&compiled->expr, pattern, flags);
    if (rc != 0) {
        char message[4096];
        boost::regerrorA(rc, &compiled->expr, message, sizeof message);
        delete compiled;  // the library has already released what it built
        compiled = nullptr;
        error e(0, 1, 1, 2);
        e << catalog_text("err_bad_regexp", pattern, message);
        throw e;
    }
}

// The copy shares the compiled expression but starts without recorded sub-matches.
Regexp::Regexp(const Regexp& other) : compiled(other.compiled) { ++compiled->refs; }

Regexp& Regexp::operator=(const Regexp& other) {
    // Objects that already share an expression, self-assignment included, leave the count alone;
    // the sub-matches are dropped either way.
    if (compiled != other.compiled) {
        ++other.compiled->refs;
        release();
        compiled = other.compiled;
    }
    subMatches.clear();
    return *this;
}

Regexp::~Regexp() { release(); }

// The last holder frees the expression.
void Regexp::release() {
    if (compiled && --compiled->refs == 0) {
        boost::regfreeA(&compiled->expr);
        delete compiled;
    }
    compiled = nullptr;
}

bool Regexp::match(const char* text) const {
    if (!text) throw regexp_error(3, 3, "err_bad_match_arg");
    int rc = boost::regexecA(&compiled->expr, text, 0, nullptr, 0);
    if (rc == 0) return true;
    if (rc == boost::REG_NOMATCH) return false;
    // The library reports running out of memory or of its matching budget this way; a search
    // that could not finish is no answer.
    throw regexp_error(0, 2, "err_regexp_nomem");
}

int Regexp::getNumSubexpr() const {
    if (!compiled->capture) throw regexp_error(3, 3, "err_bad_subexpr");
    // Slot 0 holds the whole match, hence the extra one: (a)(b) gives 3.
    return static_cast<int>(compiled->expr.re_nsub) + 1;
}

bool Regexp::matchSub(const std::string& text) {
    if (!compiled->capture) throw regexp_error(3, 3, "err_bad_subexpr2");
    // Cleared before the search, so that after a failed one getMatch raises an error instead of
    // returning older text.
    subMatches.clear();
    std::vector<boost::regmatch_t> slots(getNumSubexpr());
    int rc = boost::regexecA(&compiled->expr, text.c_str(), slots.size(), slots.data(), 0);
    if (rc == 0) {
        for (const auto& slot : slots) {
            // A group that took no part has offset -1 and is kept as an empty string, so indexes
            // still follow the parentheses: (a)|(b) on "b" records "b", "", "b".
            if (slot.rm_so < 0)
                subMatches.emplace_back();
            else
                subMatches.push_back(text.substr(slot.rm_so, slot.rm_eo - slot.rm_so));
        }
        return true;
    }
    if (rc == boost::REG_NOMATCH) return false;
    throw regexp_error(0, 3, "err_regexp_nomem2");
}

std::string Regexp::getMatch(unsigned index) const {
    if (!compiled->capture) throw regexp_error(3, 3, "err_bad_submatch");
    // A successful search records at least the whole match, so an empty list means there was none.
    // An index past the last group raises std::out_of_range from at(), not error.
    if (subMatches.empty()) throw regexp_error(3, 3, "err_badmatch");
    return subMatches.at(index);
}

bool match_any_regexp(const std::vector<Regexp>& list, const std::string& text) {
    for (const auto& expr : list) {
        if (expr.match(text.c_str())) return true;
    }
    return false;
}
