// The unit tests' main: the process enters its own namespaces before any case runs, so the cases
// that take the real installer lock or publish the real status record (directly or through the
// code that does) leave nothing on the machine and do not meet a parallel run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ChildModes.h"
#include "HostIsolation.h"

int main(int argc, char** argv) {
    // Run again by the code under test as a program of its own, already inside the namespaces.
    for (const ChildMode mode : child_modes()) mode(argc, argv);
    // The sources (fixtures, scripts) and the build (this executable, the test programs).
    if (!host_isolation::enter(host_isolation::folders_of(SETWRIGHT_CHECKOUT_DIRS))) {
        std::fprintf(stderr, "unit tests: cannot run apart from the host's /tmp and shared memory\n");
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
