// Helpers shared by the fuzz targets: a quiet log that keeps what would be written to the log
// file, a private scratch directory, and the quoting of the rc-line syntax.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"

namespace fuzz_support {

// Nothing reaches the console or the pending lines of a log file that is never opened; when keep
// is set, every line collects (without time stamps) in the message buffer.
inline void quiet_log(bool keep = false) {
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    Log::collectLevel = -1;
    if (keep) {
        Log::messageBuffer = std::make_unique<std::stringstream>();
        Log::messageBufferLevel = 3;
    }
}

inline std::string logged_and_cleared() {
    if (!Log::messageBuffer) return std::string();
    std::string text = Log::messageBuffer->str();
    Log::messageBuffer->str("");
    Log::messageBuffer->clear();
    return text;
}

// A directory private to this process, removed at exit; kept for the whole process because the
// exit handler still needs it after static destruction began.
inline const std::string& scratch_dir() {
    static const std::string* dir = [] {
        char pattern[] = "/tmp/setwright-fuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        auto* root = new std::string(made);
        std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
        return root;
    }();
    return *dir;
}

// Stops the run as a found fault, with the two texts that should have been equal.
[[noreturn]] inline void fail(const char* what, const std::string& expected, const std::string& actual) {
    std::fprintf(stderr, "\n%s\n--- expected:\n%s\n--- actual:\n%s\n", what, expected.c_str(), actual.c_str());
    __builtin_trap();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc | std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string text_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The pieces of text between the separator.
inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A value written as one double-quoted token of the rc-line syntax.
inline std::string rc_quoted(const std::string& value) {
    std::string text = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace fuzz_support
