// apt-get's output on its way to the console and the log: its notes that a run has no use for stay
// in the log file; its plan, its progress and its errors show.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "installer/AptOutputLines.h"

namespace {

struct Shown {
    std::string console;
    std::string log;
    std::string copy;
};

// Feeds the text in pieces of the given size, as the pump reads it.
Shown feed(const std::string& text, std::size_t piece) {
    Log::resetForTests();
    std::ostringstream console;
    std::streambuf* const saved = std::cerr.rdbuf(console.rdbuf());
    std::ostringstream copy;
    {
        AptOutputLines lines(&copy);
        std::ostream out(&lines);
        for (std::size_t at = 0; at < text.size(); at += piece) out << text.substr(at, piece);
    }
    std::cerr.rdbuf(saved);
    Shown shown{console.str(), Log::pending.str(), copy.str()};
    Log::resetForTests();
    return shown;
}

const char* const AUTOREMOVE =
    "The following packages were automatically installed and are no longer required:\n"
    "  libc++1-14 libc++abi1-14\n"
    "  libunwind-14\n"
    "Use 'apt autoremove' to remove them.\n";
const char* const PLAN =
    "The following NEW packages will be installed:\n"
    "  velmo-common velmo-core\n"
    "0 upgraded, 2 newly installed, 0 to remove and 0 not upgraded.\n";

TEST(AptOutputLinesTest, NotesGoToTheLogFileAndTheRestShows) {
    const struct {
        const char* what;
        std::string text;
        std::string console;
    } cases[] = {
        {"the autoremove advice before the plan", std::string(AUTOREMOVE) + PLAN, PLAN},
        {"one package no longer required",
         "The following package was automatically installed and is no longer required:\n  libfoo\n"
         "Use 'apt autoremove' to remove it.\n" +
             std::string(PLAN),
         PLAN},
        {"the end of a download-only call",
         "Fetched 3318 B in 0s (76.6 kB/s)\nDownload complete and in download only mode\n",
         "Fetched 3318 B in 0s (76.6 kB/s)\n"},
        // Mirrors: apt's errors, and indented lines and advice outside the block, show as they came.
        {"errors and warnings",
         "E: Failed to fetch http://127.0.0.1:9/p.deb  Connection failed\nW: Some index files failed\n",
         "E: Failed to fetch http://127.0.0.1:9/p.deb  Connection failed\nW: Some index files failed\n"},
        {"the plan alone", PLAN, PLAN},
        {"advice outside the block", "Use 'apt autoremove' to remove them.\n",
         "Use 'apt autoremove' to remove them.\n"},
        {"a block that ends without the advice",
         "The following packages were automatically installed and are no longer required:\n  libfoo\n"
         "Need to get 2 kB.\n",
         "Need to get 2 kB.\n"},
        {"a last line without its end", "Reading package lists...\nDone", "Reading package lists...\nDone"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), c.text.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const Shown shown = feed(c.text, piece);
            EXPECT_EQ(c.console, shown.console);
            // Every line reaches the log file, and the caller's copy is apt's output.
            std::istringstream lines(c.text);
            for (std::string line; std::getline(lines, line);)
                EXPECT_NE(std::string::npos, shown.log.find(line)) << line << " not in the log:\n" << shown.log;
            EXPECT_EQ(c.text, shown.copy);
        }
    }
}

}  // namespace
