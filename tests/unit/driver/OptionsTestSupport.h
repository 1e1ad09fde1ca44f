// Shared helpers of the option tests: argument vectors, a private directory, a clean
// process-wide state and the message texts the errors carry.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/format.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "SavedEnv.h"
#include "common/error.h"
#include "driver/Options.h"
#include "messages/Messages.h"

namespace options_test {

// An argument vector that owns its texts; argv()[0] is the program path.
class Args {
public:
    Args(std::initializer_list<std::string> args) : texts(args) {
        texts.insert(texts.begin(), "setwright");
        build();
    }
    explicit Args(const std::vector<std::string>& args) : texts(args) {
        texts.insert(texts.begin(), "setwright");
        build();
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char** argv() { return pointers.data(); }

private:
    void build() {
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

inline std::string msg(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

template <class... T>
std::string fmt(const char* key, const T&... args) {
    boost::format f(msg(key));
    (f % ... % args);
    return f.str();
}

// The error that the call raises; fails the test when it raises none.
inline error raised_error(const std::function<void()>& call) {
    try {
        call();
    } catch (const error& e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    return error();
}

// A private directory, the process-wide option state reset, and the environment variables
// that the options read restored afterwards.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/setwright-options-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char* name : {"WEB_SECRET", "XDG_CONFIG_HOME", "VELMO_INSTALLER_DEBUG",
                                 "QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE", "SETWRIGHT_STATUS_COOKIE"}) {
            savedEnv.emplace_back(name);
            unsetenv(name);
        }
        // The rc file is looked up here first, so that the user's own file stays out of tests.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        Options::resetForTests();
    }

    void TearDown() override {
        Options::resetForTests();
        savedEnv.clear();
        std::filesystem::remove_all(dir);
    }

    std::string writeFile(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }

    // Only root or the running user may have written an rc file that is read.
    std::string writeRcFile(const std::string& content) {
        std::string path = writeFile(".setwrightrc", content);
        std::filesystem::permissions(path, std::filesystem::perms(0644));
        return path;
    }

    std::string dir;
    std::list<SavedEnv> savedEnv;
};

}  // namespace options_test
