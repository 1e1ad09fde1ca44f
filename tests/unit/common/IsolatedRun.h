// Runs a piece of a test in a forked child with its own mount and IPC namespaces and an empty
// /tmp, so the host-wide lock file and status segment are private to it and tests can run in
// parallel with each other and with anything on the host. The child prints its own failures.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>

#include "common/error.h"

// The child's exit code: 0 passed, 1 failed, 77 no namespaces here (not root); 128 + signal.
// `prepare` runs in the child before the body.
inline int run_isolated(const std::function<void()>& body, const std::function<void()>& prepare = nullptr) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS | CLONE_NEWIPC) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) {
            ::_exit(77);
        }
        if (prepare) prepare();
        try {
            body();
        } catch (const error& e) {
            ADD_FAILURE() << "error: " << e.getText();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define EXPECT_ISOLATED_RUN_PASSED(rc)                                                       \
    do {                                                                                     \
        int rc_ = (rc);                                                                      \
        if (rc_ == 77) GTEST_SKIP() << "needs root for private mount and IPC namespaces";    \
        ASSERT_EQ(rc_, 0) << "the isolated part of the test failed; its failures are above"; \
    } while (0)

#define RUN_ISOLATED(...) EXPECT_ISOLATED_RUN_PASSED(run_isolated(__VA_ARGS__))
