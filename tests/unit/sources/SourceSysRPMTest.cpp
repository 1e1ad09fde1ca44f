// The rpm database's answer to the package state query of owed work, through a stand-in rpm first
// on the PATH: rpm answers every name with a line, and one that answered fewer is a query that
// failed, never every package absent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "common/error.h"
#include "common/utils.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

namespace {

TEST(SourceSysRPMStates, AQueryThatAnsweredNotEveryNameIsRefused) {
    pkgtest::ScratchDir bin;
    const std::string savedPath = get_env("PATH");
    set_env("PATH", bin.path + ":" + savedPath);
    Repository repository;
    SourceSysRPM reader(&repository);
    struct Case {
        const char* what;
        const char* output;
        int code;
        bool refused;
    };
    const Case cases[] = {
        {"every name answered, one not installed",
         "printf 'velmo-core|installed|18.5.0-1\\npackage velmo-mail is not installed\\n'", 1, false},
        {"the database could not be read: nothing on stdout", "echo 'error: cannot open Packages database' >&2", 1,
         true},
        {"... even with an exit code of success", "true", 0, true},
    };
    for (const Case& c : cases) {
        const std::string script =
            bin.file("rpm", "#!/bin/sh\n" + std::string(c.output) + "\nexit " + std::to_string(c.code) + "\n");
        ASSERT_EQ(0, ::chmod(script.c_str(), 0755));
        if (c.refused) {
            EXPECT_THROW(reader.getPkgStatesFromSystemDirectly({"velmo-core", "velmo-mail"}), error) << c.what;
            continue;
        }
        std::map<std::string, SystemPackageState> states =
            reader.getPkgStatesFromSystemDirectly({"velmo-core", "velmo-mail"});
        EXPECT_EQ(SystemPackageState::INSTALLED, states["velmo-core"].status) << c.what;
        EXPECT_EQ("18.5.0-1", states["velmo-core"].version) << c.what;
        EXPECT_EQ(SystemPackageState::ABSENT, states["velmo-mail"].status) << c.what;
    }
    set_env("PATH", savedPath);
}

}  // namespace
