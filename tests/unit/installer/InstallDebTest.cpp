#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileEvents.h"
#include "LockHolder.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/UniqueFd.h"
#include "common/utils.h"
#include "components/ComponentsTestSupport.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/InstallDeb.h"
#include "installer/InstallerTestSupport.h"
#include "installer/auto_configurator.h"
#include "messages/CatalogText.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/StringPool.h"

using comptest::pkg;
using pkgtest::message;
using pkgtest::raised;

namespace {

using Names = std::vector<std::string>;

using insttest::read_file;

// Where the test made the fifo "hold", the first diagnostic stand-in takes it, says "held" and
// waits for a line there; the calls after it go on at once.
#define HOLD "if [ -p \"$d/hold\" ]; then exec 3<\"$d/hold\"; rm -f \"$d/hold\"; touch \"$d/held\"; read _ <&3; fi; "

// apt-get and debconf-set-selections stand-ins found through PATH: each records its call and
// answers with the output and exit code the test left beside it.
class FakeTools {
public:
    // The old PATH is saved before the body changes it. Each script finds its answers through
    // dirname "$0", so two FakeTools objects can live at once: the one made last stands first in
    // PATH and answers from its own directory, and its destructor brings back the PATH of the one
    // before.
    FakeTools() : oldPath(get_env("PATH")) {
        // The script writes its record before it answers, so a call that is later ended by a
        // signal is still counted. Each call is DEBIAN_FRONTEND, then one argument per line, then
        // ==end==. The groups file gets the process id and the fifth field of /proc/<pid>/stat,
        // the process group. A fifo named apt-get.release makes the call announce itself in
        // apt-get.started and wait for a line. A missing status file means exit code 0.
        write(
            "apt-get",
            "#!/bin/sh\nd=$(dirname \"$0\")\n"
            "{ echo \"DEBIAN_FRONTEND=$DEBIAN_FRONTEND\"; for a in \"$@\"; do echo \"$a\"; done; echo ==end==; } "
            ">>\"$d/apt-get.calls\"\n"
            "echo \"$$ $(cut -d' ' -f5 /proc/$$/stat)\" >>\"$d/apt-get.groups\"\n"
            "case \" $* \" in *' --fix-broken '*) [ -e \"$d/reinstall.repairs\" ] && rm -f \"$d/dpkg.audit\" "
            "\"$d/dpkg-query.out\";; esac\n"
            "if [ -p \"$d/apt-get.release\" ]; then touch \"$d/apt-get.started\"; read _ <\"$d/apt-get.release\"; fi\n"
            // The download may have an answer of its own (apt-get.download.*).
            "a=\"$d/apt-get\"; case \" $* \" in *' --download-only '*) [ -e \"$a.download.status\" ] && "
            "a=\"$a.download\";; esac\n"
            "cat \"$a.out\" 2>/dev/null\n"
            "cat \"$a.err\" >&2 2>/dev/null\n"
            "exit \"$(cat \"$a.status\" 2>/dev/null || echo 0)\"\n");
        // dpkg's audit answers what the test left in dpkg.audit, dpkg-query the package states in
        // dpkg-query.out; "--configure -a" repairs them and ends the journal entry 0001 when the test
        // says so. Both record their calls in dpkg.calls.
        write("dpkg",
              "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$*\" >>\"$d/dpkg.calls\"\n"
              "case \"$1\" in\n"
              "--audit) " HOLD
              "cat \"$d/dpkg.audit\" 2>/dev/null ;;\n"
              "--force-confdef) [ -e \"$d/configure.repairs\" ] && rm -f \"$d/dpkg.audit\" \"$d/dpkg-query.out\" "
              "\"$d/0001\"; "
              "exit 1 ;;\n"
              "esac\nexit 0\n");
        // Only the first argument is recorded, as "dpkg-query -W", and it goes into the same file
        // as dpkg's calls, so one record shows the order of both tools. The exit code is 0 even
        // when dpkg-query.out is gone, which is how a repaired system looks: no package states at
        // all.
        write("dpkg-query", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"dpkg-query $1\" >>\"$d/dpkg.calls\"\n" HOLD
                            "cat \"$d/dpkg-query.out\" 2>/dev/null\nexit 0\n");
        // Path, content and mode are copied while the call runs, because the answers file is
        // expected to be gone by the time the test can look.
        write("debconf-set-selections",
              "#!/bin/sh\nd=$(dirname \"$0\")\n"
              "echo \"$1\" >\"$d/debconf.path\"; cat \"$1\" >\"$d/debconf.answers\"; stat -c %a \"$1\" "
              ">\"$d/debconf.mode\"\n"
              "exit \"$(cat \"$d/debconf.status\" 2>/dev/null || echo 0)\"\n");
        // The scratch directory goes in front and the old PATH stays behind it, since the scripts
        // themselves need cat, cut, dirname and stat.
        set_env("PATH", dir.path + ":" + oldPath);
    }
    // Runs before the members are destroyed, so PATH stops naming the scratch directory before
    // that directory object goes.
    ~FakeTools() { set_env("PATH", oldPath); }

    // Sets the answer for every later call of the tool, not just for the next one. For apt-get
    // this covers download and installation alike, unless the test also writes
    // apt-get.download.status, which gives the download its own answer.
    void answer(const std::string& tool, const std::string& output, int status) {
        dir.file(tool + ".out", output);
        dir.file(tool + ".status", std::to_string(status));
    }
    // The arguments of each call, one text per call.
    Names calls(const std::string& tool) const {
        // Lines are joined with single blanks until ==end==, so "-o" and "Dpkg::Use-Pty=0" come
        // back as "-o Dpkg::Use-Pty=0", and an argument that holds a blank looks like two. The
        // marker itself is dropped, as is anything after the last one. A tool that was never
        // called gives an empty list.
        Names out;
        std::istringstream in(read_file(dir.path + "/" + tool + ".calls"));
        std::string line, call;
        while (std::getline(in, line)) {
            if (line == "==end==") {
                out.push_back(call);
                call.clear();
            } else {
                call += (call.empty() ? "" : " ") + line;
            }
        }
        return out;
    }
    std::string file(const std::string& name) const { return read_file(dir.path + "/" + name); }

    // Public because tests steer the scripts by files that answer() does not cover, such as
    // dpkg.audit, configure.repairs or the fifos.
    pkgtest::ScratchDir dir;

private:
    // The shell skips a file without the execute bit when it searches PATH, and would go on to the
    // host's real tool.
    void write(const std::string& name, const std::string& script) { ::chmod(dir.file(name, script).c_str(), 0755); }
    std::string oldPath;
};

#undef HOLD

class InstallDebTest : public comptest::ComponentTree {
protected:
    // The report stream is shared by the whole process and tests search all of it, so text of an
    // earlier test would count as a match. The configurator comes first because the back end is
    // given a plain pointer to it.
    InstallDebTest() {
        ReportError::messages.str("");
        apt = std::make_unique<DebianAPTConfigurator>("", tree.get(), nullptr, &repo);
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
    }
    // The back end goes before the stream is emptied, so that anything its teardown might write
    // there does not reach the next test.
    ~InstallDebTest() override {
        deb.reset();
        ReportError::messages.str("");
    }

    // Adds a package of type 's' and hands back the pointer, so that a test can turn it into
    // another kind afterwards: 'b' for a build package, 'u' for one that apt adds. Calling it
    // twice with one name gives two entries, as the upgrade and multi-architecture cases need.
    DebPackage* installed(const std::string& name, const std::string& version) {
        auto* p = new DebPackage(name, new DebVersion(version));
        p->setType('s');
        repo.addPackage(p, nullptr);
        return p;
    }
    // Fills the resolved list straight from apt's text, line by line. It skips resolve(), which
    // runs apt-get and may be called only once per back end.
    void feed(const Names& lines) {
        for (const std::string& line : lines) deb->addResolvedLine(line);
    }
    // Renders each entry as its printed form, a slash and its type letter, for instance
    // "lib-1.1.i386/u" or "dummy_obsoleter_old-0.0/d". Order, version, architecture and kind can
    // then be compared in one go.
    Names listed() const {
        Names out;
        for (const Package* p : deb->getResolvedList()) {
            std::ostringstream os;
            os << *p << "/" << static_cast<char>(p->getType());
            out.push_back(os.str());
        }
        return out;
    }

    // Declared before deb, which holds a plain pointer to it: members are destroyed in reverse
    // order, so the configurator outlives the back end.
    std::unique_ptr<DebianAPTConfigurator> apt;
    std::unique_ptr<InstallDeb> deb;
};

// ---- apt-get's answer

TEST(InstallDebLines, ReadsEveryActionFormOfApt) {
    struct Case {
        const char* line;
        bool matches;
        const char* action;
        const char* name;
        const char* arch;
        const char* version;
    };
    // A colon splits the architecture off in the name but stays in the version, where it ends the
    // epoch: "libfoo2:i386 (2:1.0~rc1+dfsg-3 ..." gives i386 and the full "2:1.0~rc1+dfsg-3". The
    // version ends at the first blank or closing bracket and may be missing for a removal. A
    // capital letter in the name or no blank before the bracket makes the line no action at all.
    const Case cases[] = {
        {"Inst foo (1.0-1 Debian:12/bookworm [all])", true, "Inst", "foo", "", "1.0-1"},
        {"Conf foo (1.0-1 Debian:12/bookworm [all])", true, "Conf", "foo", "", "1.0-1"},
        {"Inst libfoo2:i386 (2:1.0~rc1+dfsg-3 Debian:12/bookworm [i386])", true, "Inst", "libfoo2", "i386",
         "2:1.0~rc1+dfsg-3"},
        {"Conf g++-12:amd64 (12.2.0-14 Debian:12/bookworm [amd64])", true, "Conf", "g++-12", "amd64", "12.2.0-14"},
        // apt 2.6 writes removals with the old version in brackets.
        {"Remv bar [1.0]", true, "Remv", "bar", "", "1.0"},
        {"Purg bar [1:1.0-2]", true, "Purg", "bar", "", "1:1.0-2"},
        {"Purg bar:amd64 [1.0-2]", true, "Purg", "bar", "amd64", "1.0-2"},
        {"Remv bar", true, "Remv", "bar", "", ""},
        {"Remv bar (1.0 Debian:12/bookworm [all])", true, "Remv", "bar", "", "1.0"},
        // An upgrade's Inst line: the Conf line that follows it names the package.
        {"Inst foo [1.0] (2.0 Debian:12/bookworm [all])", false, "", "", "", ""},
        {"Conf foo(1.0 Debian:12/bookworm [all])", false, "", "", "", ""},
        {"Remv Bar [1.0]", false, "", "", "", ""},
        {"Remv bar[1.0]", false, "", "", "", ""},
        {"Removing bar (1.0)", false, "", "", "", ""},
        {"NOTE: This is only a simulation!", false, "", "", "", ""},
        {"The following packages will be REMOVED:", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InstallDeb::AptAction action;
        // The fields are compared only after a match; for a line that is no action, nothing is
        // expected of what the parser left in them.
        ASSERT_EQ(InstallDeb::parse_apt_line(c.line, action), c.matches);
        if (!c.matches) continue;
        EXPECT_EQ(action.action, c.action);
        EXPECT_EQ(action.name, c.name);
        EXPECT_EQ(action.arch, c.arch);
        EXPECT_EQ(action.version, c.version);
    }
}

TEST_F(InstallDebTest, AptsAnswerFillsTheInstallAndRemovalListsOnce) {
    feed({"Inst foo (1.0-1 Debian:12/bookworm [all])", "Inst dep (2.0 Debian:12/bookworm [all])",
          "Conf foo (1.0-1 Debian:12/bookworm [all])", "Remv old [0.9]", "Purg old [0.9]", "Purg gone:amd64 [3]",
          "Inst lib:i386 (1.1 Debian:12/bookworm [i386])", "Conf lib:i386 (1.1 Debian:12/bookworm [i386])",
          "Conf dep (2.0 Debian:12/bookworm [all])", "Inst foo [1.0-1] (1.0-2 Debian:12/bookworm [all])"});
    // The order shows that the Inst line places a package: dep stands second although its Conf
    // line comes near the end. Later Conf and Purg lines for names already listed add nothing. The
    // last line has the form with an old version in brackets, which is no action, so foo stays at
    // 1.0-1.
    EXPECT_EQ(listed(), (Names{"foo-1.0-1/u", "dep-2.0/u", "dummy_obsoleter_old-0.0/d", "dummy_obsoleter_gone-0.0/d",
                               "lib-1.1.i386/u"}));
    // A remover becomes the bare package name with a trailing minus, which is how apt-get install
    // is told to remove. The architecture from apt's line survives here, in 'gone:amd64-',
    // although the printed form of the remover does not show it. Packages that apt added carry no
    // version.
    EXPECT_EQ(deb->makePackagesArgs(deb->getResolvedList(), false), "'foo' 'dep' 'old-' 'gone:amd64-' 'lib:i386' ");
    EXPECT_TRUE(log.has("  add to remove list dummy_obsoleter_old-0.0"));
    EXPECT_TRUE(log.has("  add to install list dep-2.0"));
    // Made packages stay out of the repository until they are installed.
    EXPECT_EQ(repo.findByName(StringPool::intern("foo")).size(), 0u);
}

TEST_F(InstallDebTest, ARemovalInTwoArchitecturesNamesThePlainPackage) {
    // A removal seen in one architecture keeps it in the argument, as 'gone:amd64-' does in the
    // test above. Here the second line names another one, so the two meet in a single remover
    // whose argument has no architecture.
    feed({"Remv lib:i386 [1.0]", "Remv lib:amd64 [1.0]"});
    EXPECT_EQ(deb->makePackagesArgs(deb->getResolvedList(), false), "'lib-' ");
}

TEST_F(InstallDebTest, AptsOwnRemovalsMeetTheHoldList) {
    installed("keep-me", "1.0");
    struct Case {
        const char* line;
        std::vector<std::string> hold;
        const char* refused;  // empty: accepted
    };
    // The hold entries are patterns: "keep" without anchors also matches keep-me, while "^other$"
    // does not. Any removal of a match is refused. For an installation the version decides: 2.0
    // over the installed 1.0 is a replacement and refused, 1.0 over 1.0 changes nothing and
    // passes.
    const Case cases[] = {
        {"Remv keep-me [1.0]", {"^keep-me$"}, "err_rmhold"},
        {"Purg keep-me:amd64 [1.0]", {"^keep-me$"}, "err_rmhold"},
        {"Purg keep-me [1.0]", {"keep"}, "err_rmhold"},
        {"Purg keep-me [1.0]", {"^other$"}, ""},
        {"Purg keep-me [1.0]", {}, ""},
        // An upgrade of a held package that apt chose on its own.
        {"Conf keep-me (2.0 Debian:12/bookworm [all])", {"^keep-me$"}, "err_hold_replace"},
        {"Conf keep-me (1.0 Debian:12/bookworm [all])", {"^keep-me$"}, ""},
        // apt may pick an older version: no downgrade check with the APT configurator.
        {"Conf keep-me (0.5 Debian:12/bookworm [all])", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // feed() adds to the list that is already there, so each case needs a back end of its own;
        // otherwise the removal of the first case would still be refused in the later ones.
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
        feed({c.line});
        if (std::string(c.refused).empty()) {
            EXPECT_NO_THROW(deb->checkPackageSet(c.hold));
            continue;
        }
        const error e = raised([&] { deb->checkPackageSet(c.hold); });
        // Only the first 20 characters of the catalog text are compared, and the package name is
        // looked for separately, so the check does not depend on how the rest of the message is
        // filled in.
        EXPECT_NE(e.getText().find(message(c.refused).substr(0, 20)), std::string::npos) << e.getText();
        EXPECT_NE(e.getText().find("keep-me"), std::string::npos) << e.getText();
    }
}

// ---- command assembly

TEST(InstallDebCommand, PrefixKeepsAuthenticationAndQuotesTheRelease) {
    // The whole text is compared, blanks included, because other code appends to it: it must end
    // in a blank. LANG=C keeps apt's words untranslated, which the line parser relies on, and the
    // asterisk sits inside the quotes, so that apt and not the shell expands it.
    EXPECT_EQ(InstallDeb::apt_get_command(3, "bookworm"),
              "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
              "-o APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold "
              "-o Dpkg::Use-Pty=0  -o APT::Get::AllowUnauthenticated=false -o Acquire::Retries=3  -t 'bookworm*' ");
    // The retry count is written as given, negative numbers included; nothing clamps it to zero.
    EXPECT_NE(InstallDeb::apt_get_command(-1, "x").find(" -o Acquire::Retries=-1 "), std::string::npos);
    // A single quote closes the quoted text, is added as an escaped quote and opens it again: it's
    // becomes 'it'\''s'. The semicolon stays inside quotes and cannot start a second command.
    EXPECT_NE(InstallDeb::apt_get_command(0, "it's; rm -rf /").find(" -t 'it'\\''s; rm -rf /*' "), std::string::npos);
    // An empty release must drop the option altogether, since a bare '*' after -t would be a
    // release pattern of its own.
    EXPECT_EQ(InstallDeb::apt_get_command(3, "").find(" -t "), std::string::npos);
}

TEST_F(InstallDebTest, EveryCommandKeepsAuthenticationWhateverTheSourcesAre) {
    describe(comptest::keyed("base", "1-1"));
    // Keyless product sources are trusted on their own lines of the list file; the switch for all
    // repositories stays off, signed or not (the configurator is unconfigured here: signed).
    EXPECT_TRUE(apt->isAllReposSigned());
    EXPECT_NE(deb->getAptGetCommand().find("AllowUnauthenticated=false"), std::string::npos);
    // Looking for the value false alone would not do: a command could carry the option twice, and
    // apt goes by the later one.
    EXPECT_EQ(deb->getAptGetCommand().find("AllowUnauthenticated=true"), std::string::npos);
}

TEST_F(InstallDebTest, PackageArgumentsFollowThePackageKinds) {
    auto* build = installed("b-pkg", "1:2.0-3");
    build->setType('b');
    auto* noVersion = new Package("b-any", new Version("x"));
    // The package keeps a version object but with empty texts, so the argument has to come out as
    // 'b-any' without a dangling equals sign.
    noVersion->version->replaceTexts("", "");
    noVersion->setType('b');
    repo.addPackage(noVersion, nullptr);
    auto* requirer = new Package("dummy_requirer", "1.0");
    requirer->setType('d');
    requirer->addRequire("needed-pkg >= 1.0");
    requirer->addRequire("second-pkg");
    repo.addPackage(requirer, nullptr);
    Package* remover = repo.addRemoverFor("old-pkg");
    auto* extension = new ExtCatalogPackage("ext-one", "1.0");
    extension->setType('s');
    repo.addPackage(extension, nullptr);
    Package* extRemover = repo.addRemoverFor("ext-one");
    auto* empty = new Package("dummy_empty", "1.0");
    empty->setType('d');
    repo.addPackage(empty, nullptr);
    auto* odd = installed("we'ird", "1.0");
    odd->setType('u');

    // One package of each kind. A build package is pinned to its version; the requirer is replaced
    // by what it requires, with ">= 1.0" cut off; the remover turns into a name with a minus. The
    // catalog extension, its remover and the dummy without requirements leave no argument, and the
    // quote in we'ird is escaped for the shell.
    const cpkgs_t list = {build, noVersion, requirer, remover, extension, extRemover, empty, odd};
    EXPECT_EQ(deb->makePackagesArgs(list, false), "'b-pkg=1:2.0-3' 'b-any' 'needed-pkg' 'old-pkg-' 'we'\\''ird' ");
    // Without build packages the removers and other packages still go.
    EXPECT_EQ(deb->makePackagesArgs(list, true), "'needed-pkg' 'old-pkg-' 'we'\\''ird' ");
    // A list can be non-empty and still yield no argument. Callers must therefore test the text
    // and not the list, or apt-get would be started with nothing to do.
    EXPECT_EQ(deb->makePackagesArgs({extension}, false), "");
}

TEST_F(InstallDebTest, OnlyTheAptConfiguratorGetsThisBackEnd) {
    auto_configurator::DummyConfigurator dummy;
    // The casts give both elements of the braced list one type; nullptr and a DummyConfigurator
    // pointer alone would not let the loop deduce it. A missing configurator and one of the wrong
    // kind must end in the same error.
    for (SystemSpecificConfigurator* configurator :
         {static_cast<SystemSpecificConfigurator*>(nullptr), static_cast<SystemSpecificConfigurator*>(&dummy)}) {
        const error e = raised([&] { InstallDeb(&repo, tree.get(), configurator); });
        EXPECT_EQ(e.getText(), message("err_deb_initobj") + "\n");
        pkgtest::expect_class(e, 3, 1, 1, 3);
    }
    // The configurator hands itself to the back end it makes, so this way round the type check in
    // the constructor is met.
    const std::unique_ptr<Installer> made = apt->createInstaller(tree.get());
    EXPECT_NE(dynamic_cast<InstallDeb*>(made.get()), nullptr);
}

// ---- resolving and installing with apt-get

class InstallDebRunTest : public InstallDebTest {
protected:
    // dpkg's journal is the stand-ins' too: the host's own never decides.
    InstallDebRunTest() { deb->setDpkgJournalDir(tools.dir.path); }

    // The base component whose build names the target release.
    void base() { describe(comptest::keyed("base", "1-1")); }

    FakeTools tools;
};

TEST_F(InstallDebRunTest, AnEmptySelectionAsksAptNothing) {
    // No component is marked, so the selection is empty. Neither the call nor the "checking"
    // message may appear, which shows that resolve() returns before both.
    EXPECT_TRUE(deb->resolve().empty());
    EXPECT_TRUE(tools.calls("apt-get").empty());
    EXPECT_FALSE(log.has(message("checking_deps")));
}

TEST_F(InstallDebRunTest, ResolvingAsksAptWithTheSelectionAndReadsItsAnswer) {
    packages(pkg("web-pkg", "2-1"), 'b');
    describe(comptest::keyed("web", "2-1"));
    check();
    comp("web")->markForInstall();
    tools.answer("apt-get",
                 "NOTE: This is only a simulation!\n"
                 "Remv old-web [1.0]\n"
                 "Inst web-pkg (2-1 velmo:18/bookworm [all])\n"
                 "Inst web-lib:i386 (1.0 velmo:18/bookworm [i386])\n"
                 "Conf web-pkg (2-1 velmo:18/bookworm [all])\n"
                 "Conf web-lib:i386 (1.0 velmo:18/bookworm [i386])\n",
                 0);
    installed("old-web", "1.0");
    const cpkgs_t& list = deb->resolve();
    // The selected build package comes first, with type 'b', although apt's answer opens with a
    // removal. Its own Inst and Conf lines add no second entry; only what apt put on top, the
    // remover and web-lib, is appended, in the order of the answer.
    EXPECT_EQ(listed(), (Names{"web-pkg-2-1.x86_64/b", "dummy_obsoleter_old-web-0.0/d", "web-lib-1.0.i386/u"}));
    // resolve() returns a reference to the list the back end keeps, not a copy, so a caller that
    // holds it sees later changes.
    EXPECT_EQ(&list, &deb->getResolvedList());
    const Names calls = tools.calls("apt-get");
    ASSERT_EQ(calls.size(), 1u);
    // This is the command as a program receives it: the shell has taken the quotes away. The
    // selected package is pinned with =2-1, the double dash ends apt's options, and --just-print
    // makes it a simulation. The -t option is absent here, where only the component web is
    // described.
    EXPECT_EQ(calls[0],
              "DEBIAN_FRONTEND=noninteractive --assume-yes --show-upgraded --purge --no-reinstall -o "
              "APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold -o "
              "Dpkg::Use-Pty=0 -o APT::Get::AllowUnauthenticated=false -o Acquire::Retries=3 --just-print install -- "
              "web-pkg=2-1");
    EXPECT_TRUE(log.has(message("checking_deps")));
    // One resolution per back end.
    pkgtest::expect_class(raised([&] { deb->resolve(); }), 3, 1, 1, 3);
}

TEST_F(InstallDebRunTest, AResolveFailureStopsWithAptsOutput) {
    packages(pkg("web-pkg", "2-1"), 'b');
    describe(comptest::keyed("web", "2-1"));
    check();
    comp("web")->markForInstall();
    tools.answer("apt-get",
                 "Some packages could not be installed.\nThe following packages have unmet dependencies:\n"
                 " web-pkg : Conflicts: other\n",
                 100);
    // The error shown to the user carries apt's own explanation, while the command line and the
    // list of installed packages go to the separate report checked below.
    const error e = raised([&] { deb->resolve(); });
    pkgtest::expect_class(e, 5, 1, 1, 3);
    EXPECT_NE(e.getText().find(message("err_installation_stopped")), std::string::npos);
    EXPECT_NE(e.getText().find(" web-pkg : Conflicts: other"), std::string::npos) << e.getText();
    const std::string report = ReportError::messages.str();
    EXPECT_NE(report.find("Apt failed to resolve packages:"), std::string::npos);
    EXPECT_NE(report.find("\nCommand line: DEBIAN_FRONTEND=noninteractive"), std::string::npos);
    // apt's output already ends with a newline; adding another before "Command line:" would leave
    // an empty line in the report.
    EXPECT_EQ(report.find("\n\nCommand line:"), std::string::npos) << report;
    EXPECT_NE(report.find("Installed in system packages:"), std::string::npos);
    EXPECT_TRUE(log.has("---X--- `apt-get` output ---------------------"));
}

TEST_F(InstallDebRunTest, AStopRequestWhileAptResolvesIsNoAptFailure) {
    packages(pkg("web-pkg", "2-1"), 'b');
    describe(comptest::keyed("web", "2-1"));
    check();
    comp("web")->markForInstall();
    tools.answer("apt-get", "Inst web-pkg (2-1 velmo:18/bookworm [all])\n", 0);
    // apt-get waits for a line here; the pipe stays open while the test runs, so it cannot wait for ever.
    const std::string release = tools.dir.path + "/apt-get.release";
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const UniqueFd releaseFd(::open(release.c_str(), O_RDWR | O_CLOEXEC));
    // As the installer routes SIGINT: recorded, and reads are not restarted.
    struct sigaction action = {}, old = {};
    // The flags stay zero, so there is no SA_RESTART: a read that is blocked when the signal
    // arrives returns with EINTR and the back end gets to see the recorded stop.
    action.sa_handler = [](int number) { request_interruption(number); };
    ::sigaction(SIGINT, &action, &old);
    // The signal has to hit the thread that waits inside resolve(). Sent to the process as a
    // whole, it could be delivered to the helper thread and interrupt nothing.
    const pthread_t reader = ::pthread_self();
    std::thread user([&] {
        // Bounded: a stand-in that never starts fails the test instead of hanging it.
        EXPECT_TRUE(file_events::wait_in(tools.dir.path, [&] {
            return std::filesystem::exists(tools.dir.path + "/apt-get.started");
        })) << "apt-get never started";
        ::pthread_kill(reader, SIGINT);
        EXPECT_EQ(::write(releaseFd.get(), "\n", 1), 1);
    });
    const error e = raised([&] { deb->resolve(); });
    user.join();
    ::sigaction(SIGINT, &old, nullptr);
    EXPECT_TRUE(is_interrupted());
    // The flag outlives the test; left set, it would stop the next test at its first check.
    reset_interruption();
    EXPECT_EQ(e.getText().find(message("err_installation_stopped")), std::string::npos) << e.getText();
    EXPECT_EQ(ReportError::messages.str().find("Apt failed to resolve packages:"), std::string::npos);
}

TEST_F(InstallDebRunTest, AnInstallationIsRecordedInTheRepository) {
    base();
    installed("up-pkg", "1.0");
    installed("old-pkg", "3.0");
    installed("stay-pkg", "1.0");
    // A second entry of the same name next to the installed 1.0: the old one must disappear when
    // this one is recorded as installed.
    auto* build = installed("up-pkg", "2.0");
    build->setType('b');
    installed("multi", "1.0")->setArch("amd64");
    installed("multi", "1.0")->setArch("i386");
    feed({"Inst new-dep (0.5 velmo:18/bookworm [all])", "Conf new-dep (0.5 velmo:18/bookworm [all])",
          "Purg old-pkg [3.0]", "Remv multi:i386 [1.0]"});
    // The build package goes first and the resolved entries after it, which gives the argument
    // order expected in both calls: up-pkg=2.0 new-dep old-pkg- multi:i386-.
    cpkgs_t list = {build};
    list.insert(list.end(), deb->getResolvedList().begin(), deb->getResolvedList().end());
    tools.answer("apt-get", "Setting up up-pkg (2.0) ...\n", 0);

    deb->installPackages(list, false);
    // The download first, as a call of its own, then the installation; apt shows its plan once,
    // before the download.
    const Names calls = tools.calls("apt-get");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find(" --download-only install -- up-pkg=2.0 new-dep old-pkg- multi:i386-"), std::string::npos)
        << calls[0];
    // The download call stays without -qq, so apt prints its plan there; the installation call has
    // it, so the plan does not appear a second time.
    EXPECT_EQ(calls[0].find(" -qq "), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(" -qq install -- up-pkg=2.0 new-dep old-pkg- multi:i386-"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[1].find("--download-only"), std::string::npos) << calls[1];
    for (const auto& [name, version] :
         std::vector<std::pair<std::string, std::string>>{{"up-pkg", "2.0"}, {"new-dep", "0.5"}, {"stay-pkg", "1.0"}}) {
        const Package* now = repo.findInstalled(StringPool::intern(name));
        ASSERT_NE(now, nullptr) << name;
        EXPECT_EQ(now->getVersion()->asString(), version);
    }
    EXPECT_EQ(repo.findInstalled(StringPool::intern("old-pkg")), nullptr);
    // The removers stay removers: asked again, they still remove.
    EXPECT_EQ(repo.addRemoverFor("old-pkg")->getType(), 'd');
    EXPECT_EQ(deb->makePackagesArgs({repo.addRemoverFor("old-pkg")}, false), "'old-pkg-' ");
    Names multi;
    for (const Package* p : repo.packages) {
        if (std::string(p->name) == "multi" && p->getType() == 's') multi.push_back(p->arch);
    }
    // The removal named i386 only, so the amd64 entry must stay installed. Matching by name alone
    // would have taken out both.
    EXPECT_EQ(multi, (Names{"amd64"}));
    // Every entry is searched, not just the installed ones: the replaced version has to be gone
    // from the repository, rather than kept under another type.
    for (const Package* p : repo.packages) {
        EXPECT_FALSE(std::string(p->name) == "up-pkg" && p->getVersion()->asString() == "1.0") << "replaced yet listed";
    }
}

TEST_F(InstallDebRunTest, ABuildPackageInstalledEarlierKeepsItsVersionInALaterCommand) {
    base();
    // As the bootstrapper packages go: first on their own, then again at the head of the whole list.
    auto* boot = installed("boot-pkg", "1.0");
    boot->setType('b');
    tools.answer("apt-get", "", 0);
    deb->installPackages({boot}, false);
    // Recording the installation turns the type from 'b' into 's'. This is the condition the rest
    // of the test is about: the next command must still pin the version although the letter has
    // changed.
    ASSERT_EQ(boot->getType(), 's');
    deb->installPackages({boot}, false);
    deb->installPackages({boot}, true);
    const Names calls = tools.calls("apt-get");
    // The first two requests make a download and an installation each, four calls in all. The
    // third leaves build packages out and adds none, which shows that boot-pkg still counts as one
    // after its type has become 's'.
    ASSERT_EQ(calls.size(), 4u);
    for (const std::string& call : calls) {
        EXPECT_NE(call.find(" install -- boot-pkg=1.0"), std::string::npos) << call;
    }
}

TEST_F(InstallDebRunTest, AFailedInstallationIsReportedAndNotRecorded) {
    base();
    installed("up-pkg", "1.0");
    feed({"Conf up-pkg (2.0 velmo:18/bookworm [all])"});
    tools.answer("apt-get", "dpkg: error processing package up-pkg (--configure)\n", 100);
    const cpkgs_t list = deb->getResolvedList();
    const error e = raised([&] { deb->installPackages(list, false); });
    EXPECT_EQ(e.getText(), message("err_debinstall") + "\n");
    pkgtest::expect_class(e, 6, 1, 3, 3);
    const std::string report = ReportError::messages.str();
    EXPECT_NE(report.find("Apt failed to install packages:"), std::string::npos);
    EXPECT_NE(report.find("Return code: 100"), std::string::npos);
    EXPECT_NE(report.find("Output:\ndpkg: error processing package up-pkg"), std::string::npos) << report;
    EXPECT_NE(report.find("Command line: DEBIAN_FRONTEND"), std::string::npos);
    // The repository is updated only after apt-get succeeds. A failure leaves the old version on
    // record, so a later step does not build on a package that may not be there.
    EXPECT_EQ(repo.findInstalled(StringPool::intern("up-pkg"))->getVersion()->asString(), "1.0");
}

// A full file system ends the step with the one message that names it, in the state the step
// leaves: the download has installed nothing (no state told), dpkg may have left packages half-way.
TEST_F(InstallDebRunTest, AFullFileSystemIsNamedWithTheStateTheStepLeaves) {
    base();
    installed("up-pkg", "1.0");
    feed({"Conf up-pkg (2.0 velmo:18/bookworm [all])"});
    // Nothing is really filled up: the directory only lends a path to the messages. The second
    // case names a file below it that was never created, and the error still has to name the
    // directory.
    pkgtest::ScratchDir full;
    struct Case {
        const char* what;
        std::string download, install;  // apt-get's standard error; empty: it succeeds
        int state;
        std::size_t calls;
    } cases[] = {
        {"the archives at the download", "E: You don't have enough free space in " + full.path + "/.\n", "", 0, 1},
        {"a file dpkg unpacks", "",
         "dpkg: error processing archive /var/cache/apt/archives/up-pkg_2.0_all.deb (--unpack):\n"
         " cannot copy extracted data for './etc/up.conf' to '" +
             full.path + "/up.conf.dpkg-new': failed to write (No space left on device)\n",
         3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The call record grows over all cases, so each case counts from where the one before
        // ended.
        const std::size_t before = tools.calls("apt-get").size();
        tools.dir.file("apt-get.download.err", c.download);
        // Written in both cases, with 0 for success: as soon as this file exists, the download no
        // longer shares the answer meant for the installation, and each step can fail by itself.
        tools.dir.file("apt-get.download.status", c.download.empty() ? "0" : "100");
        tools.dir.file("apt-get.err", c.install);
        tools.dir.file("apt-get.status", c.install.empty() ? "0" : "100");
        const cpkgs_t list = deb->getResolvedList();
        const error e = raised([&] { deb->installPackages(list, false); });
        // rfind with position 0 matches only at the start, so the message has to open with this
        // sentence and not merely contain it.
        EXPECT_EQ(e.getText().rfind("The file system that holds " + full.path + " is full: ", 0), 0u) << e.getText();
        EXPECT_EQ(e.getText().find(message("err_debinstall")), std::string::npos);
        pkgtest::expect_class(e, 4, 1, c.state, 1);
        EXPECT_EQ(e.getReport().find("technical support"), std::string::npos) << e.getReport();
        // A failed download ends the step after one call. When dpkg fails to unpack, the download
        // before it has succeeded, which makes two.
        EXPECT_EQ(tools.calls("apt-get").size() - before, c.calls);
    }
}

TEST_F(InstallDebRunTest, ANameLikeAnOptionStaysAPackageName) {
    base();
    // Without the double dash before the package arguments, apt would read this name as the option
    // -o and take the rest as configuration. The type 'u' keeps a version off the end.
    auto* odd = installed("-oDpkg::Pre-Invoke::=touch /tmp/x", "1.0");
    odd->setType('u');
    tools.answer("apt-get", "", 0);
    deb->installPackages({odd}, false);
    const Names calls = tools.calls("apt-get");
    ASSERT_EQ(calls.size(), 2u);
    for (const std::string& call : calls)
        EXPECT_NE(call.find(" install -- -oDpkg::Pre-Invoke::=touch /tmp/x"), std::string::npos) << call;
}

TEST_F(InstallDebRunTest, NothingToGiveAptRunsNothing) {
    base();
    auto* extension = new ExtCatalogPackage("ext-one", "1.0");
    repo.addPackage(extension, nullptr);
    deb->installPackages({}, false);
    // The list has an entry, but a catalog extension gives no argument for apt, so this counts as
    // empty just like the call before.
    deb->installPackages({extension}, false);
    EXPECT_TRUE(tools.calls("apt-get").empty());
    EXPECT_TRUE(log.has("DEBUG:  installing packages: (empty)"));
}

TEST_F(InstallDebRunTest, JavaLicenceAnswersGoThroughAPrivateFile) {
    base();
    feed({"Inst sun-java6-jre (6.26 velmo:18/bookworm [all])", "Inst j2re1.4 (1.4 velmo:18/bookworm [all])"});
    deb->installPackages(deb->getResolvedList(), false);
    // The answers are a fixed set and do not follow the packages: sun-java6-jre and j2re1.4 were
    // asked for, yet the lines for j2sdk1.4 and sun-java5-jre are there too.
    EXPECT_EQ(tools.file("debconf.answers"),
              "j2re1.4 j2re1.4/license boolean true\nj2sdk1.4 j2sdk1.4/license boolean true\n"
              "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n\n");
    // The mode was taken during the call, so the file is already closed to other users while
    // debconf reads it.
    EXPECT_EQ(tools.file("debconf.mode"), "600\n");
    const std::string path = trim_copy(tools.file("debconf.path"));
    // The name must start with the prefix but be longer than it, which shows that a part is added
    // to it: a fixed name in /tmp could be created beforehand by another user.
    EXPECT_EQ(path.rfind("/tmp/setwright3_debconf_answ.", 0), 0u) << path;
    EXPECT_NE(path, "/tmp/setwright3_debconf_answ");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(tools.calls("apt-get").size(), 2u);
}

TEST_F(InstallDebRunTest, RefusedJavaAnswersStopBeforeApt) {
    base();
    feed({"Inst sun-java6-jdk (6.26 velmo:18/bookworm [all])"});
    tools.dir.file("debconf.status", "1");
    const error e = raised([&] { deb->installPackages(deb->getResolvedList(), false); });
    EXPECT_EQ(e.getText(), message("err_deb_options") + "\n");
    pkgtest::expect_class(e, 4, 1, 1, 3);
    // The answers are given before the download, so a refusal leaves apt-get uncalled and the
    // system as it was.
    EXPECT_TRUE(tools.calls("apt-get").empty());
    const std::string report = ReportError::messages.str();
    // No apt-get command exists at this point, so the report has an empty command line and -1 as
    // return code.
    EXPECT_NE(report.find("Error: " + message("err_deb_options") + "\nCommand line: \nReturn code: -1\n"),
              std::string::npos)
        << report;
    // The private file is removed on the failing path as well, not only after a successful run.
    EXPECT_FALSE(std::filesystem::exists(trim_copy(tools.file("debconf.path"))));
}

// ---- stops and an interrupted package system

// A terminal's Ctrl-C reaches the installer alone: the download, which a stop ends with SIGTERM, and
// the installation, which a stop lets finish, each run out of its process group.
TEST_F(InstallDebRunTest, EveryCallRunsOutOfTheInstallersProcessGroup) {
    base();
    auto* p = installed("up-pkg", "2.0");
    p->setType('u');
    tools.answer("apt-get", "", 0);
    deb->installPackages({p}, false);
    std::istringstream groups(tools.file("apt-get.groups"));
    std::vector<std::pair<long, long>> seen;
    long pid = 0, group = 0;
    while (groups >> pid >> group) seen.emplace_back(pid, group);
    ASSERT_EQ(seen.size(), 2u);
    // Both groups are compared with the group of the test process, which plays the installer here.
    // Ctrl-C in a terminal signals the whole foreground group, so a child in the same group would
    // get it as well.
    EXPECT_NE(seen[0].second, ::getpgrp());
    EXPECT_NE(seen[1].second, ::getpgrp());
}

TEST_F(InstallDebRunTest, AStopDuringTheDownloadEndsTheRunAtOnceWithoutInstalling) {
    base();
    auto* p = installed("up-pkg", "2.0");
    p->setType('u');
    const std::string release = tools.dir.path + "/apt-get.release";
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // Held open, so that the stand-in's read waits until it is ended.
    const UniqueFd releaseFd(::open(release.c_str(), O_RDWR | O_CLOEXEC));
    std::thread user([&] {
        EXPECT_TRUE(file_events::wait_in(tools.dir.path, [&] {
            return std::filesystem::exists(tools.dir.path + "/apt-get.started");
        })) << "apt-get never started";
        request_interruption(SIGINT);
    });
    const error e = raised([&] { deb->installPackages({p}, false); });
    user.join();
    EXPECT_TRUE(is_interrupted());
    reset_interruption();
    EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
    const Names calls = tools.calls("apt-get");
    // One call, and it is the download: the stop is acted on before the installation starts, so no
    // package has changed.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" --download-only install -- "), std::string::npos) << calls[0];
    EXPECT_EQ(ReportError::messages.str().find("Apt failed to install packages:"), std::string::npos);
}

TEST_F(InstallDebRunTest, AStopWhileDpkgIsAskedEndsTheRunWithoutARepair) {
    packages(pkg("web-pkg", "2-1"), 'b');
    describe(comptest::keyed("web", "2-1"));
    check();
    comp("web")->markForInstall();
    tools.answer("apt-get", "Inst web-pkg (2-1 velmo:18/bookworm [all])\n", 0);
    tools.dir.file("dpkg.audit", "The following packages have been unpacked but not yet configured.\n velmo-common\n");
    tools.dir.file("dpkg-query.out", "iU |velmo-common\n");
    // The fifo stops whichever of dpkg and dpkg-query is called first. That call removes the fifo,
    // so later calls would run straight through and show up in the record if the stop were
    // ignored.
    const std::string hold = tools.dir.path + "/hold";
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
    // Held open, so that the stand-in waits until it is ended.
    const UniqueFd holdFd(::open(hold.c_str(), O_RDWR | O_CLOEXEC));
    std::thread user([&] {
        EXPECT_TRUE(file_events::wait_in(tools.dir.path, [&] {
            return std::filesystem::exists(tools.dir.path + "/held");
        })) << "dpkg was never asked";
        request_interruption(SIGINT);
    });
    const error e = raised([&] { deb->resolve(); });
    user.join();
    EXPECT_TRUE(is_interrupted());
    reset_interruption();
    EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
    EXPECT_EQ(tools.file("dpkg.calls").find("--configure"), std::string::npos) << tools.file("dpkg.calls");
    EXPECT_TRUE(tools.calls("apt-get").empty());
}

TEST(InstallDebRepair, UnfinishedPackagesAreThoseDpkgLeftBetweenStates) {
    // The second letter decides: U, F and H mean dpkg stopped in the middle, whatever the first
    // letter wants ("rHR" counts too). Triggers that are awaited or pending, held packages,
    // leftover configuration files and unknown packages do not count. A line without a bar or
    // without a name is skipped. An architecture stays part of the name.
    const std::string lines =
        "ii |done\n"
        "iU |unpacked:amd64\n"
        "iF |half-configured\n"
        "iHR|half-installed\n"
        "rHR|removal-half-done\n"
        "iW |awaits-triggers\n"
        "it |triggers-pending\n"
        "hi |held\n"
        "rc |config-files\n"
        "un |never\n"
        "garbage\n"
        "|\n";
    EXPECT_EQ(InstallDeb::unfinished_packages(lines),
              (Names{"unpacked:amd64", "half-configured", "half-installed", "removal-half-done"}));
}

TEST(InstallDebRepair, AJournalEntryOfDpkgIsAPendingOperation) {
    pkgtest::ScratchDir updates;
    // An empty directory and a missing one both mean that nothing is pending. A temporary file
    // such as tmp.i does not count either; an entry named with digits, like 0003, does.
    EXPECT_FALSE(InstallDeb::dpkg_journal_pending(updates.path));
    EXPECT_FALSE(InstallDeb::dpkg_journal_pending(updates.path + "/missing"));
    updates.file("tmp.i", "");
    EXPECT_FALSE(InstallDeb::dpkg_journal_pending(updates.path));
    updates.file("0003", "Package: velmo-common\n");
    EXPECT_TRUE(InstallDeb::dpkg_journal_pending(updates.path));
}

// A package that dpkg left between states, or an operation waiting in its journal.
void interrupt(FakeTools& fake, const std::string& states, bool journal) {
    // The audit text is written whatever the states say. A case with clean states and no journal
    // therefore shows that the verdict comes from dpkg-query and the journal, not from the audit.
    fake.dir.file("dpkg.audit", "The following packages have been unpacked but not yet configured.\n velmo-common\n");
    fake.dir.file("dpkg-query.out", states);
    if (journal) fake.dir.file("0001", "Package: velmo-common\n");
}

Names dpkg_calls(const FakeTools& fake) {
    // One line per call, dpkg and dpkg-query mixed in the order they ran. apt-get keeps a record
    // of its own, so its place between these calls cannot be seen here.
    std::istringstream in(fake.file("dpkg.calls"));
    Names ran;
    for (std::string line; std::getline(in, line);) ran.push_back(line);
    return ran;
}

// Listings and dry runs resolve: an interrupted package system is told of, and left as it is.
TEST_F(InstallDebRunTest, ResolvingTellsOfAnInterruptedPackageSystemAndChangesNothing) {
    const struct {
        const char* name;
        const char* states;
        bool journal;
        bool told;
    } cases[] = {
        {"clean", "ii |velmo-common\n", false, false},
        {"a package unpacked on purpose", "iU |velmo-common\n", false, true},
        {"an operation left in dpkg's journal", "ii |velmo-common\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        packages(pkg("web-pkg", "2-1"), 'b');
        describe(comptest::keyed("web", "2-1"));
        check();
        comp("web")->markForInstall();
        // Made inside the loop, so it stands in PATH ahead of the fixture's tools for one case and
        // vanishes with it. Call records and answers start empty each time.
        FakeTools fake;
        fake.answer("apt-get", "Inst web-pkg (2-1 velmo:18/bookworm [all])\n", 0);
        interrupt(fake, c.states, c.journal);
        // Would let a repair succeed. If resolve() tried one, the state would change and the call
        // would be on record, so the check for queries alone has something to catch.
        fake.dir.file("configure.repairs", "");
        // make_unique builds the new object before the assignment deletes the old one, so without
        // this reset two back ends would exist for a moment.
        deb.reset();
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
        deb->setDpkgJournalDir(fake.dir.path);
        // The messages of earlier cases would otherwise satisfy the check on what was told.
        log.clear();
        EXPECT_EQ(deb->resolve().size(), 1u);
        // Every recorded call must start with "dpkg-query ": reading the states is all that
        // resolving may do to dpkg.
        for (const std::string& call : dpkg_calls(fake)) EXPECT_EQ(call.rfind("dpkg-query ", 0), 0u) << call;
        const Names aptCalls = fake.calls("apt-get");
        ASSERT_EQ(aptCalls.size(), 1u);
        EXPECT_NE(aptCalls[0].find(" --just-print install -- "), std::string::npos) << aptCalls[0];
        EXPECT_EQ(log.has(catalog_text("pkg_system_repair_pending", "dpkg --configure -a")), c.told);
        EXPECT_FALSE(log.has(catalog_text("pkg_system_repairing", "dpkg --configure -a")));
    }
}

TEST_F(InstallDebRunTest, TheRepairStepPutsAnInterruptedPackageSystemInOrder) {
    const std::string unpacked = "The following packages have been unpacked but not yet configured.\n velmo-common\n";
    const std::string query = "dpkg-query -W";
    // The repair runs unattended like the installation: a changed configuration file is kept.
    const std::string configure = "--force-confdef --force-confold --configure -a";
    struct Case {
        const char* name;
        std::string audit;      // what dpkg's audit reports
        std::string states;     // dpkg-query's answer until a repair mends it
        bool journal;           // dpkg's journal holds an entry
        bool configureRepairs;  // "dpkg --configure -a" is enough
        bool reinstallRepairs;  // apt-get's repair from the sources is enough
        Names dpkgCalls;        // dpkg's and dpkg-query's, in order
        const char* reinstall;  // the repair apt-get is asked for; empty: none
        const char* failure;    // the command the error names, to be pasted as it is; empty: none
        const char* finished;   // what the last words of a stop say the repair finished; null: no repair
    } cases[] = {
        {"clean", "", "ii |velmo-common\n", false, false, false, {query}, "", "", nullptr},
        {"audit findings that no repair mends",
         "The following packages are missing the md5sums control file in the\n"
         "database, they need to be reinstalled:\n velmo-common         Velmo common files\n",
         "ii |velmo-common\n",
         false,
         false,
         false,
         {query},
         "",
         "",
         nullptr},
        {"configured again",
         unpacked,
         "iU |velmo-common\n",
         false,
         true,
         false,
         {query, configure, query},
         "",
         "",
         "velmo-common"},
        {"an operation left in dpkg's journal",
         "",
         "ii |velmo-common\n",
         true,
         true,
         false,
         {query, configure, query},
         "",
         "",
         ""},
        {"half-installed packages from the sources again",
         unpacked,
         "iHR|velmo-common\niU |velmo-core\n",
         false,
         false,
         true,
         {query, configure, query, query},
         " --fix-broken --reinstall install -- velmo-common ==end==",
         "",
         "velmo-common, velmo-core"},
        {"unpacked without what it depends on: APT installs that",
         unpacked,
         "iU |velmo-web\niF |velmo-dns\n",
         false,
         false,
         true,
         {query, configure, query, query},
         " --fix-broken install ==end==",
         "",
         "velmo-web, velmo-dns"},
        {"beyond repair",
         unpacked,
         "iHR|velmo-common\niU |velmo-core:i386\n",
         false,
         false,
         false,
         {query, configure, query, query, "--audit"},
         " --fix-broken --reinstall install -- velmo-common ==end==",
         "dpkg --configure -a; apt-get --fix-broken --reinstall install -- 'velmo-common'",
         ""},
        {"a package whose own script fails: no repair, removal is the way out",
         "",
         "iF |velmo-core\n",
         false,
         false,
         false,
         {query, configure, query, query, "--audit"},
         " --fix-broken install ==end==",
         "dpkg --configure -a; apt-get --fix-broken install",
         ""},
        {"configuration fails and nothing is left to reinstall",
         "",
         "ii |velmo-common\n",
         true,
         false,
         false,
         {query, configure, query, "--audit"},
         "",
         "dpkg --configure -a",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The reinstallation names the base component's release.
        packages(pkg("web-pkg", "2-1"), 'b');
        describe(comptest::keyed("web", "2-1"));
        check();
        FakeTools fake;
        if (!c.audit.empty()) fake.dir.file("dpkg.audit", c.audit);
        if (!c.states.empty()) fake.dir.file("dpkg-query.out", c.states);
        if (c.journal) fake.dir.file("0001", "Package: velmo-common\n");
        if (c.configureRepairs) fake.dir.file("configure.repairs", "");
        if (c.reinstallRepairs) fake.dir.file("reinstall.repairs", "");
        // One back end at a time: each makes the run's progress record.
        deb.reset();
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
        deb->setDpkgJournalDir(fake.dir.path);
        // Lock files in the scratch directory keep a dpkg at work on the host from deciding the
        // outcome.
        deb->setDpkgLocks({fake.dir.file("lock-frontend", ""), fake.dir.file("lock", "")});
        std::string failure;
        reset_interruption();
        // Most cases are meant to end without an error, so it is caught here rather than demanded;
        // an empty text stands for success.
        try {
            deb->repairPackageSystem();
        } catch (const error& e) {
            failure = e.getText();
            EXPECT_NE(e.e_supp, 3) << "no call for support where the admin can act";
        }
        // A stop from here on says what the repair changed, not that nothing was.
        const std::string lastWords = interrupted_run_summary("AGAIN", "UPDATE");
        // Null means no repair was begun, an empty text that one ran but finished no package, as
        // when only the journal was cleared. Otherwise the finished packages are named, and the
        // full stop in the search makes sure no further name follows.
        if (c.finished == nullptr) {
            EXPECT_NE(lastWords.find("Nothing was installed"), std::string::npos) << lastWords;
        } else if (*c.finished == '\0') {
            EXPECT_NE(lastWords.find("finished no package"), std::string::npos) << lastWords;
        } else {
            EXPECT_NE(lastWords.find(std::string("half-way: ") + c.finished + "."), std::string::npos) << lastWords;
        }
        reset_interruption();
        EXPECT_EQ(dpkg_calls(fake), c.dpkgCalls);
        const Names aptCalls = fake.calls("apt-get");
        bool reinstalled = false;
        for (const std::string& call : aptCalls) {
            if (call.find(" --fix-broken ") != std::string::npos) {
                reinstalled = true;
                // calls() drops the end marker, so it is put back to pin the end of the command. "
                // --fix-broken install ==end==" then does not match a call that goes on with
                // package names.
                EXPECT_NE((call + " ==end==").find(c.reinstall), std::string::npos) << call;
            }
        }
        // For a case without a repair the expected text is empty and would be found in any call,
        // so it takes this flag to show that apt-get was not asked.
        EXPECT_EQ(reinstalled, *c.reinstall != '\0');
        if (*c.failure == '\0') {
            EXPECT_EQ(failure, "");
        } else {
            // What the installer ran is named, and what the admin runs is the installation again:
            // pasted outside a run, apt would miss the product's repository. What dpkg could not
            // finish is named after it; the other way out is never a placeholder.
            EXPECT_NE(failure.find("(the installer ran: " + std::string(c.failure) + ")"), std::string::npos)
                << failure;
            EXPECT_NE(failure.find("run the installation again"), std::string::npos) << failure;
            const bool left = std::string(c.states).find('|') != std::string::npos && c.journal == false;
            if (left)
                EXPECT_GT(failure.find("dpkg could not finish these packages: "), failure.find(c.failure)) << failure;
            EXPECT_EQ(failure.find("<its components>"), std::string::npos) << failure;
        }
    }
}

// Another dpkg at work leaves packages between states too: the repair touches nothing then.
TEST_F(InstallDebRunTest, TheRepairStepLeavesABusyPackageSystemAlone) {
    // Each lock is held alone in its own round, so it is not enough for the repair to look at one
    // of them.
    for (const char* held : {"lock-frontend", "lock"}) {
        SCOPED_TRACE(held);
        FakeTools fake;
        interrupt(fake, "iF |adminpkg\n", true);
        fake.dir.file("configure.repairs", "");
        deb.reset();
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
        deb->setDpkgJournalDir(fake.dir.path);
        deb->setDpkgLocks({fake.dir.file("lock-frontend", ""), fake.dir.file("lock", "")});
        // Taken after the lock files have been created and before the repair starts. The holder
        // knows its process id and name, and the error has to tell the admin both.
        const insttest::LockHolder dpkg(fake.dir.path + "/" + held);
        const error e = raised([&] { deb->repairPackageSystem(); });
        EXPECT_EQ(e.getText(), catalog_text("pkg_system_busy", dpkg.pid, insttest::LockHolder::name()) + "\n");
        // Both dpkg and dpkg-query write to this record, so an empty text means that not even the
        // states were read: the locks are tested first.
        EXPECT_EQ(fake.file("dpkg.calls"), "") << "dpkg asked while another one works";
        EXPECT_TRUE(fake.calls("apt-get").empty());
    }
}

// apt-get's words of a download that failed: which server, a time-out or its HTTP answer.
TEST(InstallDebDownload, AFailedFetchNamesTheServerAndWhy) {
    struct Case {
        const char* what;
        std::string output;
        bool found;
        const char* host;
        const char* reason;
        bool timedOut;
        int httpCode;
        bool again;  // worth another try
    } cases[] = {
        {"a mirror without the file",
         "Err:1 http://127.0.0.1:8080/files/apt bookworm/main all velmo-core all 18.0.0-1\n  404  Not Found [IP: "
         "127.0.0.1 8080]\nE: Failed to fetch http://127.0.0.1:8080/files/apt/pool/main/velmo-core_18.0.0-1_all.deb  "
         "404  Not Found [IP: 127.0.0.1 8080]\nE: Unable to fetch some archives, maybe run apt-get update or try with "
         "--fix-missing?\n",
         true, "http://127.0.0.1:8080", "404  Not Found", false, 404, false},
        {"a server that stays silent",
         "E: Failed to fetch https://mirror.example/pool/a.deb  Connection timed out [IP: 192.0.2.1 443]\n", true,
         "https://mirror.example", "Connection timed out", true, 0, false},
        {"a connection that broke off", "E: Failed to fetch ftp://mirror.example:21/a.deb  Connection failed\n", true,
         "ftp://mirror.example:21", "Connection failed", false, 0, false},
        {"a server error", "E: Failed to fetch http://m.example/a.deb  503  Service Unavailable [IP: 192.0.2.1 80]\n",
         true, "http://m.example", "503  Service Unavailable", false, 503, true},
        {"no fetch failed", "E: Unable to locate package velmo-core\n", false, "", "", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<InstallDeb::FetchFailure> failure = InstallDeb::fetch_failure(c.output);
        // Called before the check for a result on purpose: without a fetch failure the answer has
        // to be no, not an access to an empty optional.
        EXPECT_EQ(InstallDeb::worth_another_try(failure), c.again);
        ASSERT_EQ(failure.has_value(), c.found);
        if (!failure) continue;
        EXPECT_EQ(failure->host, c.host);
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->timedOut, c.timedOut);
        EXPECT_EQ(failure->httpCode, c.httpCode);
    }
}

// apt waits for a silent server as long as the installer's own downloads do, and once.
TEST(InstallDebDownload, AptKeepsTheSourcesLowSpeedLimit) {
    // One number sets the limit for http, https and ftp alike. The closing blank in each expected
    // option keeps a value such as 300 from passing for 30.
    const std::string limits = InstallDeb::apt_download_limits(30);
    for (const char* option : {" -o Acquire::Retries=0 ", " -o Acquire::http::Timeout=30 ",
                               " -o Acquire::https::Timeout=30 ", " -o Acquire::ftp::Timeout=30 "})
        EXPECT_NE(limits.find(option), std::string::npos) << option << " in " << limits;
}

// The download of the whole list comes before anything is installed: its failure names the server
// and why, says that nothing changed and gives the same command again; a failure that another try
// may mend is tried again, as often as the options allow.
TEST_F(InstallDebRunTest, AFailedDownloadSaysWhatFailedAndThatNothingChanged) {
    base();
    installed("up-pkg", "1.0");
    feed({"Conf up-pkg (2.0 velmo:18/bookworm [all])"});
    struct Case {
        const char* what;
        std::string err;
        std::vector<std::string> words;
        std::size_t calls;
    } cases[] = {
        {"404",
         "E: Failed to fetch http://127.0.0.1:9/p/up-pkg_2.0_all.deb  404  Not Found [IP: 127.0.0.1 9]\n",
         {"http://127.0.0.1:9", "the server answered 404  Not Found for http://127.0.0.1:9/p/up-pkg_2.0_all.deb"},
         1},
        {"silent",
         "E: Failed to fetch http://127.0.0.1:9/p/up-pkg_2.0_all.deb  Connection timed out\n",
         {"http://127.0.0.1:9", "the download timed out: nothing arrived from the server for 30 seconds"},
         1},
        // At once, not after the silence limit: no time-out.
        {"broken off",
         "E: Failed to fetch http://127.0.0.1:9/p/up-pkg_2.0_all.deb  Connection failed\n",
         {"http://127.0.0.1:9", "Connection failed"},
         1},
        {"a passing fault, every try",
         "E: Failed to fetch http://127.0.0.1:9/p/up-pkg_2.0_all.deb  503  Service Unavailable\n",
         {"http://127.0.0.1:9", "the server answered 503  Service Unavailable"},
         3},
        {"no fetch", "E: Something else\n", {"apt-get ended with status 100"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = tools.calls("apt-get").size();
        tools.dir.file("apt-get.download.err", c.err);
        tools.dir.file("apt-get.download.status", "100");
        const error e = raised([&] { deb->downloadPackages(); });
        EXPECT_TRUE(e.hasFlag(error::FLAG_NOTHING_CHANGED));
        for (const std::string& word : c.words) EXPECT_NE(e.getText().find(word), std::string::npos) << e.getText();
        EXPECT_NE(e.getText().find("Nothing was installed and no package was changed. To install, run the same "
                                   "command again: "),
                  std::string::npos)
            << e.getText();
        EXPECT_EQ(e.getReport().find("inoperable"), std::string::npos) << e.getReport();
        EXPECT_EQ(e.getReport().find("technical support"), std::string::npos) << e.getReport();
        const Names calls = tools.calls("apt-get");
        // The script gives the same answer to every try, so the 503 uses up all three and then
        // becomes an error. The other failures end after the first call.
        ASSERT_EQ(calls.size() - before, c.calls);
        for (std::size_t i = before; i < calls.size(); ++i) {
            EXPECT_NE(calls[i].find(" -o Acquire::Retries=0 "), std::string::npos) << calls[i];
            EXPECT_NE(calls[i].find(" --download-only install -- up-pkg"), std::string::npos) << calls[i];
        }
    }
    // The mirror case: a download that succeeds leaves the installation to the package step.
    tools.dir.file("apt-get.download.status", "0");
    tools.dir.file("apt-get.download.err", "");
    const std::size_t before = tools.calls("apt-get").size();
    deb->downloadPackages();
    // A single call shows that downloadPackages() stops after the download, even when it succeeds;
    // installing is left to installPackages().
    EXPECT_EQ(tools.calls("apt-get").size() - before, 1u);
}

TEST(InstallDebRepair, TheAptRepairFollowsWhatDpkgLeft) {
    // A half-installed package, or one with R in the third place, has to be unpacked again and is
    // named. With "iHR|velmo-common" and "iU |velmo-core" only velmo-common is named, while
    // velmo-core is left to --fix-broken. If there are only unpacked or half-configured packages,
    // no name is given. Names are quoted for the shell.
    const struct {
        const char* what;
        const char* states;
        const char* arguments;
    } cases[] = {
        {"nothing left", "ii |velmo-core\nrc |gone\n", ""},
        {"unpacked, its dependency never unpacked", "iU |velmo-web\niU |velmo-dns\n", "--fix-broken install"},
        {"half-configured", "iF |velmo-core\n", "--fix-broken install"},
        {"half-installed", "iHR|velmo-common\niU |velmo-core\n", "--fix-broken --reinstall install -- 'velmo-common'"},
        {"flagged for reinstallation", "iUR|odd'name\n", "--fix-broken --reinstall install -- 'odd'\\''name'"},
    };
    for (const auto& c : cases) EXPECT_EQ(InstallDeb::repair_apt_arguments(c.states), c.arguments) << c.what;
}

TEST_F(InstallDebTest, OnlyAListThatTakesPackagesOutIsARemoval) {
    Package* remover = repo.addRemoverFor("old-pkg");
    auto* requirer = new Package("dummy_requirer", "1.0");
    requirer->setType('d');
    requirer->addRequire("needed-pkg");
    repo.addPackage(requirer, nullptr);
    auto* extension = new ExtCatalogPackage("ext-one", "1.0");
    repo.addPackage(extension, nullptr);
    auto* plain = installed("new-pkg", "1.0");
    plain->setType('u');
    // At least one remover is needed, and nothing may come in. Extensions count neither way, so
    // one beside a remover is fine and one alone is no removal. The requirer has type 'd' like a
    // remover, yet it brings needed-pkg in, so the letter alone cannot decide.
    EXPECT_TRUE(InstallDeb::removes_only({remover}));
    EXPECT_TRUE(InstallDeb::removes_only({remover, extension}));
    EXPECT_FALSE(InstallDeb::removes_only({}));
    EXPECT_FALSE(InstallDeb::removes_only({extension}));
    EXPECT_FALSE(InstallDeb::removes_only({remover, plain}));
    EXPECT_FALSE(InstallDeb::removes_only({remover, requirer}));
}

// A removal takes what dpkg left half-way out as it is, as "dpkg -r" does: no repair first, unless
// dpkg's journal waits (apt refuses to start then); an installation repairs first.
TEST_F(InstallDebRunTest, ARemovalDoesNotRepairFirst) {
    const struct {
        const char* what;
        bool removal;
        bool journal;
        bool repairs;
    } cases[] = {
        {"a removal", true, false, false},
        {"a removal while the journal waits", true, true, true},
        {"an installation", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTools fake;
        // The half-configured package is there in all three cases; what differs is only the
        // journal and whether the list removes or installs.
        interrupt(fake, "iF |velmo-core\n", c.journal);
        fake.dir.file("configure.repairs", "");
        deb.reset();
        deb = std::make_unique<InstallDeb>(&repo, tree.get(), apt.get());
        deb->setDpkgJournalDir(fake.dir.path);
        deb->setDpkgLocks({fake.dir.file("lock-frontend", ""), fake.dir.file("lock", "")});
        Package* listed = c.removal ? repo.addRemoverFor("velmo-core") : installed("velmo-core", "2.0");
        // getResolvedList() returns the list itself, so a test can set it directly, without an
        // answer from apt. The repair step looks at this list to tell a removal from an
        // installation.
        deb->getResolvedList() = {listed};
        reset_interruption();
        deb->repairPackageSystem();
        reset_interruption();
        const Names calls = dpkg_calls(fake);
        EXPECT_EQ(
            std::find(calls.begin(), calls.end(), "--force-confdef --force-confold --configure -a") != calls.end(),
            c.repairs);
    }
}

}  // namespace
