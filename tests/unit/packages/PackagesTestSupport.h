// Shared helpers of the package-model tests: captured log text, scratch directories, streams over
// strings and checks of raised errors.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace pkgtest {

// Keeps every log line (debug included) in memory for the test to read.
class LogCapture {
public:
    LogCapture() {
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }
    ~LogCapture() { Log::resetForTests(); }
    std::string text() const { return Log::pending.str(); }
    void clear() {
        Log::pending.str("");
        Log::pending.clear();
    }
    bool has(const std::string& piece) const { return text().find(piece) != std::string::npos; }
    // Number of times the text occurs in the log.
    int count(const std::string& needle) const {
        const std::string all = text();
        int n = 0;
        for (std::string::size_type pos = all.find(needle); pos != std::string::npos;
             pos = all.find(needle, pos + needle.size()))
            ++n;
        return n;
    }
};

// A private directory removed with its content at the end.
class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/pkgtest-XXXXXX";
        if (!::mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name, const std::string& content) const {
        const std::string full = path + "/" + name;
        std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
        return full;
    }
    std::string path;
};

// A read stream over the text, closed at the end.
class TextStream {
public:
    explicit TextStream(const std::string& content) : text(content) {
        stream = text.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(text.data(), text.size(), "r");
        if (!stream) throw std::runtime_error("fmemopen failed");
    }
    ~TextStream() { std::fclose(stream); }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    std::FILE* get() const { return stream; }

private:
    std::string text;
    std::FILE* stream;
};

inline std::string message(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

// Runs the action and returns the error it raises; a test failure when it raises none.
inline error raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const error& e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    error none;
    none << "<no error>";
    return none;
}

inline void expect_class(const error& e, int c, int r, int s, int p) {
    EXPECT_EQ(e.e_class, c);
    EXPECT_EQ(e.e_rep, r);
    EXPECT_EQ(e.e_sys, s);
    EXPECT_EQ(e.e_supp, p);
}

}  // namespace pkgtest
