/*
 * Runs real shell scripts through ComponentsExamine and checks the verdict, the findings and the
 * traces left on disk. The fixture sets up a base component that is about to be installed, and its
 * script helper writes a script into the local source and adds the matching record. An examiner
 * sorts the records into pre and post lists while it is constructed, so records and component
 * state must be complete before that. Running it then leaves the findings in pre_results. The
 * formatter that turns findings into text is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "run/ComponentsExamine.h"
#include "run/RunTestSupport.h"

namespace {

using runtest::ProductFixture;

class ExamineTest : public ::testing::Test {
protected:
    // Request, install mode and release state together make this an installation, which is what
    // lets records with the scope pre_install apply.
    ExamineTest() {
        base = fx.components->getBaseComponent("velmo");
        base->request = QzComponent::REQ_INSTALL;
        base->installMode = QzComponent::INSTALL;
        fx.release->state = Release::STATE_ACTUAL;
        fx.release->updateMode = Release::MODE_INSTALL;
    }
    void script(const std::string& name, const std::string& body, const std::string& scope = "pre_install",
                const std::string& options = "", const std::string& launcher = "") {
        // With an empty body no file is written but the record is still added, which gives a
        // script that cannot be launched.
        if (!body.empty()) fx.write("checks/" + name, "#!/bin/sh\n" + body + "\n");
        base->examineScripts.push_back({scope, name, name, launcher, options, "checks/"});
    }

    // Declared before the product fixture, so it is constructed first and destroyed last.
    pkgtest::LogCapture log;
    ProductFixture fx;
    QzComponent* base;
};

TEST_F(ExamineTest, ExitCodesDecideTheFindings) {
    struct Case {
        std::string body;
        bool passed, noCritical;
        std::string error;
    } cases[] = {
        {"exit 0", true, true, ""},
        {"echo disk low >&2; exit 1", false, true, "disk low\n"},
        {"echo no db >&2; exit 2", false, false, "no db\n"},
        // Signal 2 ends the script with a raw status of 2: still not a critical finding.
        {"kill -INT $$", false, true, "The checking script was ended by signal 2."},
        {"", false, true, "Failed to launch the checking script 'check'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Removes the script of the previous case; otherwise the case with the empty body would
        // find and run it.
        std::filesystem::remove(fx.source.path + "/checks/check");
        base->examineScripts.clear();
        script("check", c.body);
        ComponentsExamine first(fx.components.get(), fx.fetcher.get());
        EXPECT_EQ(c.passed, first.doPreExamine());
        // A second examiner keeps the findings of the first run out of this one, so at most one
        // finding is expected. Its verdict is milder: exit status 1, a signal or a failed launch
        // still returns true here, and only exit status 2 returns false.
        ComponentsExamine second(fx.components.get(), fx.fetcher.get());
        EXPECT_EQ(c.noCritical, second.doPreExamineAndCheckForCriticalIssues());
        if (c.passed) {
            EXPECT_TRUE(second.pre_results.empty());
        } else {
            ASSERT_EQ(1u, second.pre_results.size());
            EXPECT_EQ("check", second.pre_results[0].name);
            // A position of 0 asks only that the error begins with the expected text; more may
            // follow it.
            EXPECT_EQ(0u, second.pre_results[0].error.find(c.error)) << second.pre_results[0].error;
        }
    }
}

TEST_F(ExamineTest, OptionsAndPathsReachTheScriptAsWordsOnly) {
    const std::string marker = fx.target.path + "/injected";
    // The script prints a bar after each argument it gets. The options are split at spaces into
    // five words, and quotes, the dollar sign and the semicolon arrive as plain characters. If a
    // shell read them, touch would create the marker file.
    script("args", "printf '%s|' \"$@\" >&2; exit 1", "pre_any", "--mode 'x' $(touch " + marker + ");touch " + marker);
    script("launched", "exit 0", "pre_install", "-q", "run with space.sh");
    // The launcher's name contains spaces and must still be taken as one path. It receives the
    // script's path and then the options, and its own exit status 1 makes the finding, although
    // the script it was given would exit with 0.
    fx.write("checks/run with space.sh", "#!/bin/sh\necho \"$1 $2\" >&2\nexit 1\n");
    ComponentsExamine examine(fx.components.get(), fx.fetcher.get());
    EXPECT_FALSE(examine.doPreExamine());
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_EQ(2u, examine.pre_results.size());
    EXPECT_EQ("--mode|'x'|$(touch|" + marker + ");touch|" + marker + "|", examine.pre_results[0].error);
    // The launcher gets the private copy of the script.
    const std::string launched = examine.pre_results[1].error;
    EXPECT_EQ(0u, launched.find("/tmp/setwright-examine-")) << launched;
    EXPECT_NE(std::string::npos, launched.find("/launched -q\n")) << launched;
}

TEST_F(ExamineTest, ScriptsOfALocalSourceRunFromAPrivateCopyThatIsRemovedAfterwards) {
    // The script tells where it runs, how its directory may be reached, and rewrites itself.
    script("where",
           "d=$(dirname \"$0\"); echo \"$d $(stat -c %a \"$d\") $(stat -c %a \"$0\")\" >&2; "
           "echo 'exit 0' >\"$0\"; exit 1");
    const std::string source = fx.source.path + "/checks/where";
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Without execute permission in the source, the script can run only if its copy gets a mode of
    // its own.
    std::filesystem::permissions(source, std::filesystem::perms(0644));
    const std::string before = slurp(source);
    ComponentsExamine examine(fx.components.get(), fx.fetcher.get());
    EXPECT_FALSE(examine.doPreExamine());
    ASSERT_EQ(1u, examine.pre_results.size());
    std::istringstream seen(examine.pre_results[0].error);
    std::string dir, dirMode, scriptMode;
    seen >> dir >> dirMode >> scriptMode;
    EXPECT_EQ(0u, dir.find("/tmp/setwright-examine-")) << dir;
    EXPECT_EQ("700", dirMode);
    EXPECT_EQ("700", scriptMode);
    // The examiner is still alive here, so the private directory is removed by the end of the run
    // and not by the destructor.
    EXPECT_FALSE(std::filesystem::exists(dir));
    // The source's file is left as it was: neither made executable nor changed by its run.
    EXPECT_EQ(std::filesystem::perms(0644),
              std::filesystem::status(source).permissions() & std::filesystem::perms::all);
    EXPECT_EQ(before, slurp(source));
}

TEST_F(ExamineTest, RecordsAreFiledByScopeAndModeOnce) {
    // For an installation pre_upgrade does not apply, and "during" is neither a pre nor a post
    // scope. The second "c" differs from the first only in its directory and is dropped as a
    // duplicate.
    base->examineScripts = {{"pre_upgrade", "a", "a", "", "", "checks/"},
                            {"post_any", "b", "b", "", "", "checks/"},
                            {"pre_install", "c", "c", "", "", "checks/"},
                            {"during", "d", "d", "", "", "checks/"},
                            {"pre_install", "c", "c", "", "", "other/"}};
    fx.build->examineScripts = {{"pre_any", "e", "e", "", "", "checks/"}};
    ComponentsExamine examine(fx.components.get(), fx.fetcher.get());
    std::string pre, post;
    for (const auto& e : examine.pre_examinations) pre += e.name + "@" + e.context + " ";
    for (const auto& e : examine.post_examinations) post += e.name + " ";
    // The record of the build comes before those of its components, and the context after the @
    // tells where each one came from.
    EXPECT_EQ("e@velmo c@base ", pre);
    EXPECT_EQ("b ", post);
    // With nothing to install even the build's pre_any record is left out.
    base->request = QzComponent::REQ_LEAVE;
    EXPECT_TRUE(ComponentsExamine(fx.components.get(), fx.fetcher.get()).pre_examinations.empty());
}

// Each line of the error is trimmed and indented by two spaces under the name. Standard output
// ("out") is not shown, and an empty error leaves the name alone.
TEST(ExamineResultFormatterTest, NameThenTrimmedErrorLines) {
    ExamineResultFormatter formatter;
    EXPECT_EQ("", formatter.format({}));
    EXPECT_EQ("disk\n  first\n  second\nquiet\n",
              formatter.format({{"disk", "out", "first\n \t second  ", true}, {"quiet", "out", "", false}}));
}

}  // namespace
