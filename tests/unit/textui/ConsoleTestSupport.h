// Drives the console pages through a stream pair: standard input reads the given answers and
// standard output is collected, with the screen never cleared.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "common/error.h"
#include "driver/Options.h"

namespace wiztest {

class ConsoleIO {
protected:
    ConsoleIO() : oldIn(std::cin.rdbuf(in.rdbuf())), oldOut(std::cout.rdbuf(out.rdbuf())) { noClearScreen = true; }
    ~ConsoleIO() {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cin.clear();
    }

    // The answers the next reads get, one per line.
    void type(const std::string& lines) {
        in.clear();
        in.str(lines);
        std::cin.clear();
        out.str("");
    }

    std::string output() const { return out.str(); }

    // The text of the error the call raises, or "" when it raises none.
    template <class F>
    static std::string raised(F f) {
        try {
            f();
        } catch (const error& e) {
            return e.getText();
        }
        return "";
    }

    static std::string header(const std::string& title) {
        return "\n\n\n\n\n" + title + "\n" + std::string(79, '=') + "\n\n";
    }

    std::istringstream in;
    std::ostringstream out;

private:
    std::streambuf* oldIn;
    std::streambuf* oldOut;
};

class Console : public ::testing::Test, public ConsoleIO {};

// How often the text occurs in the output.
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

inline const std::string USER_LOST = "You have just finished your session by pressing Ctrl + D.\n";

}  // namespace wiztest
