// Runs some cases of this test executable again in a fresh process (executed anew, so none of the
// libraries that this process has loaded since its start are there), optionally with shared
// libraries made unloadable in a private mount namespace. For the libraries that the program
// opens on first use: whether a start loads them, and how the calls fail without them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Set in the fresh process; the cases meant only for it skip without it.
constexpr char kFreshProcessVariable[] = "SETWRIGHT_FRESH_PROCESS_TEST";

inline bool in_fresh_process() { return std::getenv(kFreshProcessVariable) != nullptr; }

// The file that the dynamic loader takes for `soname`, or "" when it finds none.
inline std::string loaded_library_file(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return "";
    link_map* map = nullptr;
    std::string file;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map) file = std::filesystem::canonical(map->l_name);
    ::dlclose(handle);
    return file;
}

// The exit code of the fresh process running the cases that `filter` selects: 0 when they passed,
// 1 when they failed or none ran; 77 when a library cannot be hidden here (no mount namespace
// without root).
inline int run_in_fresh_process(const std::string& filter, const std::vector<std::string>& hidden_sonames = {}) {
    std::vector<std::string> files;
    for (const std::string& soname : hidden_sonames) {
        files.push_back(loaded_library_file(soname.c_str()));
        if (files.back().empty()) return 77;
    }
    // gtest's report tells how many cases ran: a filter that selects none must not pass.
    char report[] = "/tmp/fresh-process-report.XXXXXX";
    const int report_fd = ::mkstemp(report);
    if (report_fd < 0) return -1;
    ::close(report_fd);
    const std::string arguments[] = {"--gtest_filter=" + filter, std::string("--gtest_output=json:") + report};
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (!files.empty()) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                ::_exit(77);
            // An empty file in place of the library: the loader finds it and refuses it.
            for (const std::string& file : files)
                if (::mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(77);
        }
        ::setenv(kFreshProcessVariable, "1", 1);
        ::execl("/proc/self/exe", "fresh-process", arguments[0].c_str(), arguments[1].c_str(), "--gtest_brief=1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    const bool waited = ::waitpid(child, &status, 0) == child;
    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    ::unlink(report);
    if (!waited) return -1;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0) return code;
    std::smatch ran;
    const std::string json = text.str();
    if (!std::regex_search(json, ran, std::regex("\"tests\": ([0-9]+)")) || ran[1] == "0") {
        ADD_FAILURE() << "no case matched " << filter;
        return 1;
    }
    return 0;
}

#define EXPECT_FRESH_PROCESS_PASSED(rc)                                                         \
    do {                                                                                        \
        const int rc_ = (rc);                                                                   \
        if (rc_ == 77) GTEST_SKIP() << "needs root for a private mount namespace";              \
        ASSERT_EQ(rc_, 0) << "the cases run in a fresh process failed (their output is above)"; \
    } while (0)
