// The one exception type of user-visible failures: message lines (newest printed first) and
// the classification from which the final report is written.
#pragma once

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

class error {
public:
    // FLAG_NOTHING_CHANGED: the run failed before any package changed, so it owes nothing.
    enum { FLAG_LOGGED = 0, FLAG_EXPECTED = 1, FLAG_NOTHING_CHANGED = 2 };

    error();
    error(int e_class, int e_rep, int e_sys, int e_supp);
    error(const error&) = default;
    error& operator=(const error&) = default;
    virtual ~error();

    template <class T>
    error& operator<<(const T& value) {
        std::ostringstream os;
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
            os << static_cast<const void*>(value);
        } else {
            os << value;
        }
        lines.back() += os.str();
        return *this;
    }
    error& operator<<(const char* text) {
        if (text) lines.back() += text;
        return *this;
    }
    error& operator<<(char* text) { return *this << static_cast<const char*>(text); }
    error& operator<<(const std::string& text) {
        lines.back() += text;
        return *this;
    }

    error& append(int e_class, int e_rep, int e_sys, int e_supp);
    error& prepend(int e_class, int e_rep, int e_sys, int e_supp);
    error& appendLine();

    std::string getText() const;
    const char* getClassName() const;
    std::string getReport() const;

    void setFlag(int flag) { flags.insert(flag); }
    bool hasFlag(int flag) const { return flags.count(flag) != 0; }

    std::deque<std::string> lines;
    int e_class = 0;
    int e_rep = 0;
    int e_sys = 0;
    int e_supp = 0;
    std::set<int> flags;

private:
    void fill(int c, int r, int s, int p);
};

// An internal error: a failure that only a defect of the installer itself can cause.
error internal_error(const char* file, int line);
#define INTERNAL_ERROR internal_error(__FILE__, __LINE__)

// The revision text of this build, shown in internal errors and the banner.
const char* program_revision();
