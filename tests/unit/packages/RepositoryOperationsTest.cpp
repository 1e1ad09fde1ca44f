/*
 * Drives a Repository through adding packages one by one, in bulk and from cache text, through
 * dummy requirers and removers, requirement resolution, purging and downloads, and checks the
 * package list, the links and the log after each. Much of it turns on lazily rebuilt indexes: a
 * look-up brings an index up to date, a change marks it stale, and many tests do a look-up first
 * so that a later one has something stale to notice. Packages are compared as name-version labels,
 * so a failure prints readable lists. The download test runs in a forked child and brings its
 * findings back as one string.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "RepositoryTestSupport.h"
#include "common/Regexp.h"
#include "common/RunState.h"
#include "packages/StringPool.h"

// g++ names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define REPOTEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature check has a condition of its own because a preprocessor that lacks __has_feature
// could not parse the call, even behind a defined() test on the same line.
#define REPOTEST_ASAN 1
#endif
#endif
#if defined(REPOTEST_ASAN) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// Set only when the leak checker's header can be included as well, so the one use of its scoped
// disabler below compiles in every build.
#define REPOTEST_LSAN 1
#endif

using repotest::record;
using Strings = std::vector<std::string>;

namespace {

// Adds text views of a package's requirements to the shared fixture, so that a test can compare
// them with plain strings.
class RepositoryOperations : public repotest::RepositoryFixture {
protected:
    // Reads requireList as it stands at the call, in its order and with version conditions
    // printed. After resolveRequires the list can be shorter than what was loaded, and the tests
    // rely on seeing that.
    Strings requirements(const Package* p) {
        Strings result;
        for (const DependencyPtr& d : p->requireList) result.push_back(to_string(*d));
        return result;
    }
    std::string firstRequirement(const Package* p) {
        return p->requireList.empty() ? "" : to_string(*p->requireList[0]);
    }
};

// Runs the body in a forked child with private IPC and mount namespaces and a private /tmp, so
// that the installation progress it publishes reaches no other process. The body's text comes
// back; nothing when namespaces cannot be made here.
std::optional<std::string> in_private_ipc(const std::function<std::string()>& body) {
    // The child writes its text to fds[1] and the parent reads it from fds[0]. A pipe is needed
    // because after the fork nothing the body changes in memory is seen by the parent.
    int fds[2];
    if (::pipe(fds) != 0) return std::string("EXCEPTION: pipe");
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("EXCEPTION: fork");
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        // The order matters: the new mount namespace starts as a copy that may still share mount
        // events with the old one, so the whole tree is made private before the tmpfs covers /tmp.
        // Without that step the new /tmp could appear outside the child.
        if (::unshare(CLONE_NEWIPC | CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=4m") != 0) {
            // The leading control byte keeps this marker apart from any ordinary text a body
            // returns; the parent compares the whole string with it.
            result = "\x01SKIP";
        } else {
            // An exception must not leave this block, or the child would unwind into its own copy
            // of the test runner. It is turned into text instead, which then fails the parent's
            // comparison and shows the cause.
            try {
                result = body();
            } catch (const error& e) {
                result = "EXCEPTION: " + e.getText();
            } catch (const std::exception& e) {
                result = std::string("EXCEPTION: ") + e.what();
            }
        }
        // A write to a pipe may take only part of the data, so each round goes on from the bytes
        // already sent. The child then leaves by _exit, which skips exit handlers and does not
        // flush the stdio buffers inherited from the parent a second time.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    // The read returns 0 once no write end is open, which is why the parent closed its own copy
    // first. Draining the pipe before waitpid also matters: a child with more text than the pipe
    // holds would block in write while the parent waited for it.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (result == "\x01SKIP") return std::nullopt;
    return result;
}

}  // namespace

TEST_F(RepositoryOperations, AddPackageRefusesTheSameObjectAndIgnoredFileNames) {
    repotest::TextSource* first = addSource("", 'u');
    repotest::TextSource* second = addSource("", 'u');
    Package* p = make("foo", "1.0");
    EXPECT_TRUE(repo.addPackage(p, first));
    EXPECT_EQ(p->source, first);
    // The second offer differs in its source alone, so the refusal goes by the package object, and
    // the source from the first addition must survive it.
    EXPECT_FALSE(repo.addPackage(p, second));
    EXPECT_EQ(p->source, first);
    EXPECT_EQ(repo.packages.size(), 1u);

    repo.ignorePatterns.emplace_back("^skipped-");
    Package* skipped = make("skipped", "1.0");
    EXPECT_FALSE(repo.addPackage(skipped, first));
    // A package refused by a pattern is not credited to the source that offered it.
    EXPECT_EQ(skipped->source, nullptr);
    EXPECT_EQ(repo.packages.size(), 1u);
    EXPECT_EQ(log.count("Repository::addPackage: skipped-1.0.rpm is match with ignore pattern, skip."), 1);
}

// Adding fills the default file name, but must not store a file name of the usual form whole (the
// repository holds tens of thousands); the ignore patterns still see the whole name.
TEST_F(RepositoryOperations, AddingLeavesAUsualFileNameShortAndIgnoresByTheWholeName) {
    repotest::TextSource* source = addSource("", 'u');
    // Builds a package whose file name follows from its other fields: name, version without the
    // epoch "1:", and architecture, as in pool/ztabrepo-one_2.0-1_amd64.deb.
    const auto usual = [&](const std::string& name) {
        Package* p = Package::createFromFile(name, "1:2.0-1", "pool/" + name + "_2.0-1_amd64.deb", "amd64");
        owned.insert(p);
        return p;
    };
    Package* one = usual("ztabrepo-one");
    Package* two = usual("ztabrepo-two");
    Package* three = usual("ztabrepo-three");
    Package* plain = new Package("ztabrepo-plain", "3.0-1");
    owned.insert(plain);
    // The default name of the plain package, which leaves out the release "-1", is put in the pool
    // beforehand. Filling it in during the addition then adds no entry, and any growth of the pool
    // must come from a usual name stored whole.
    StringPool::intern("ztabrepo-plain-3.0");
    // Counted after all four packages exist, so the strings their constructors intern are already
    // included.
    const std::size_t before = StringPool::instance().size();
    ASSERT_TRUE(repo.addPackage(one, source));
    // The bulk path is checked along with addPackage above, against the same pool size.
    repo.addNewPackages({two, plain}, source);
    EXPECT_EQ(before, StringPool::instance().size());
    EXPECT_EQ("pool/ztabrepo-two_2.0-1_amd64.deb", two->fileNameAsSet());
    EXPECT_EQ("ztabrepo-plain-3.0", plain->fileNameAsSet());

    // The pattern is anchored at both ends and spells out directory, version and architecture, so
    // it can match only if the complete name is put together for the check.
    repo.ignorePatterns.emplace_back("^pool/ztabrepo-three_2\\.0-1_amd64\\.deb$");
    EXPECT_FALSE(repo.addPackage(three, source));
    EXPECT_EQ(1, log.count("Repository::addPackage: pool/ztabrepo-three_2.0-1_amd64.deb is match with ignore "
                           "pattern, skip."));
    EXPECT_EQ((std::vector<Package*>{one, two, plain}), repo.packages);
}

// A reader's new packages added at once are in the repository as one by one: in order, with
// their source, ignored file names left out, and known to every later look-up and addition.
TEST_F(RepositoryOperations, NewPackagesAddedAtOnceAreAddedAsOneByOne) {
    repotest::TextSource* first = addSource("", 'u');
    repotest::TextSource* second = addSource("", 'u');
    Package* earlier = make("earlier", "1.0");
    ASSERT_TRUE(repo.addPackage(earlier, first));
    // This look-up builds the name index before the bulk addition, so the later search for "b"
    // would miss it if the addition did not mark the index stale.
    ASSERT_EQ(1u, repo.findByName(intern("earlier")).size());
    repo.ignorePatterns.emplace_back("^skipped-");
    Package* a = make("a", "1.0");
    Package* skipped = make("skipped", "1.0");
    Package* b = make("b", "2.0");

    repo.addNewPackages({a, skipped, b}, second);
    EXPECT_EQ((std::vector<Package*>{earlier, a, b}), repo.packages);
    EXPECT_EQ(second, a->source);
    EXPECT_EQ(second, b->source);
    EXPECT_EQ(nullptr, skipped->source);
    EXPECT_EQ(1, log.count("Repository::addPackage: skipped-1.0.rpm is match with ignore pattern, skip."));
    // The indexes built before the addition are made again.
    EXPECT_EQ((std::vector<Package*>{b}), repo.findByName(intern("b")));
    // The packages added at once are listed: offered again, they are refused.
    for (Package* p : {earlier, a, b}) EXPECT_FALSE(repo.addPackage(p, first));
    // The refused second offers named the other source and must not have changed the one recorded.
    EXPECT_EQ(second, a->source);
    Package* later = make("later", "1.0");
    EXPECT_TRUE(repo.addPackage(later, first));
    EXPECT_EQ((std::vector<Package*>{earlier, a, b, later}), repo.packages);
}

TEST_F(RepositoryOperations, CacheRecordsAreAddedOrReplaceDuplicatesByMode) {
    struct Case {
        const char* what;
        Repository::dups_mode_t mode;
        // Whether the second read is credited to the source of the first one; this is what
        // separates "replace own" from "replace any".
        bool sameSource;
        std::string text;
        // The package list afterwards; the records of the second read require "new".
        Strings expected;
    };
    // The extra requirement marks records of the second read: a label ending in "+" below is a
    // package that came from such a record, even where name and version equal the first one's.
    const std::string dup = record("foo", "1.0", "R:new\n");
    // The two "twice in one read" cases differ. Keeping compares with the packages present before
    // the read, so both baz records stay. Replacing also sees records of the same read: foo-1.0
    // becomes foo-1.0+ and then the plain second record takes its place, leaving foo-1.0 and
    // bar-1.0.
    const Case cases[] = {
        {"no check", Repository::DUPS_APPEND, true, dup + dup, {"foo-1.0", "bar-1.0", "foo-1.0+", "foo-1.0+"}},
        {"keep", Repository::DUPS_KEEP, true, dup, {"foo-1.0", "bar-1.0"}},
        {"keep, other arch",
         Repository::DUPS_KEEP,
         true,
         record("foo", "1.0", "R:new\n", "i386"),
         {"foo-1.0", "bar-1.0", "foo-1.0+"}},
        {"keep, twice in one read",
         Repository::DUPS_KEEP,
         true,
         record("baz", "1.0", "R:new\n") + record("baz", "1.0"),
         {"foo-1.0", "bar-1.0", "baz-1.0+", "baz-1.0"}},
        {"replace own", Repository::DUPS_REPLACE_OWN, true, dup, {"foo-1.0+", "bar-1.0"}},
        {"replace own, twice in one read",
         Repository::DUPS_REPLACE_OWN,
         true,
         dup + record("foo", "1.0"),
         {"foo-1.0", "bar-1.0"}},
        {"replace own, other source", Repository::DUPS_REPLACE_OWN, false, dup, {"foo-1.0", "bar-1.0", "foo-1.0+"}},
        {"replace any", Repository::DUPS_REPLACE, false, dup, {"foo-1.0+", "bar-1.0"}},
        {"replace any, higher value", static_cast<Repository::dups_mode_t>(7), false, dup, {"foo-1.0+", "bar-1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Repository r;
        // Declared after the repository, so both sources are destroyed before the repository they
        // point to.
        repotest::TextSource own(&r, "", 'u');
        repotest::TextSource other(&r, "", 'u');
        // Reads the text into r as installed packages. A failure is noted without leaving the
        // case, so that whatever got into the list is still handed to owned.
        auto read = [&](const std::string& text, Repository::dups_mode_t mode, const Source* source) {
            pkgtest::TextStream in(text);
            try {
                r.addFromCache(in.get(), 's', mode, source);
            } catch (...) {
                ADD_FAILURE() << "the read failed";
            }
            // Runs after each read, so the packages of the first read are in owned before the
            // second can take them off the list. The test relies on this when it looks at the
            // original package after its replacement.
            for (Package* p : r.packages) owned.insert(p);
        };
        // Fixes the starting positions, foo at 0 and bar at 1, on which the expected lists and the
        // checks of packages[0] depend.
        read(record("foo", "1.0") + record("bar", "1.0"), Repository::DUPS_APPEND, &own);
        Package* original = r.packages[0];
        {
#ifdef REPOTEST_LSAN
            // A record replaced again within the same read is dropped unseen, and packages live
            // until the process ends.
            __lsan::ScopedDisabler keep;
#endif
            read(c.text, c.mode, c.sameSource ? &own : &other);
        }
        Strings got;
        for (const Package* p : r.packages) got.push_back(label(p) + (p->requireList.empty() ? "" : "+"));
        EXPECT_EQ(got, c.expected);
        for (const Package* p : r.packages) EXPECT_EQ(p->type, 's');
        // A replacement takes the slot of the package it replaces instead of going to the end, so
        // a different pointer in slot 0 tells that foo was replaced.
        const bool replaced = r.packages[0] != original;
        if (replaced) {
            EXPECT_EQ(r.packages[0]->source, c.sameSource ? &own : &other);
            EXPECT_EQ(original->type, 's');
            // The replaced package is dropped, not purged.
            EXPECT_TRUE(r.removed.empty());
        }
        // The name index must agree with the list: three foo packages for "no check", but one for
        // "replace any", where a replaced package left in the index would make it two.
        const auto foos = std::count_if(c.expected.begin(), c.expected.end(),
                                        [](const std::string& s) { return s.rfind("foo-", 0) == 0; });
        EXPECT_EQ(r.findByName(intern("foo")).size(), static_cast<std::size_t>(foos));
        // The sources' destructors would remove only their own packages.
        for (Package* p : r.packages) p->source = nullptr;
    }
}

TEST_F(RepositoryOperations, FailedCacheReadKeepsTheRecordsBeforeAndMarksEveryIndexForRebuilding) {
    load(record("old", "1.0"));
    // The look-up builds the name index and clears its flag, so the flag seen after the failed
    // read must have been raised by that read.
    EXPECT_EQ(byName("old").size(), 1u);
    ASSERT_FALSE(repo.namesDirty);
    // The record of "good" is complete before the failing one starts, so it counts as added; "bad"
    // breaks off at its X line and must not reach the list.
    const error e =
        pkgtest::raised([&] { load(record("good", "1.0") + "N:bad\nX:\n", 'u', Repository::DUPS_REPLACE); });
    EXPECT_EQ(e.e_class, 1);
    EXPECT_EQ(labels(repo.packages), (Strings{"old-1.0", "good-1.0"}));
    EXPECT_TRUE(repo.namesDirty && repo.providesDirty && repo.conflictsDirty && repo.obsoletesDirty &&
                repo.requiresDirty);
    EXPECT_EQ(byName("good"), (Strings{"good-1.0"}));
}

TEST_F(RepositoryOperations, CancelledCacheReadStopsBetweenRecords) {
    load(record("old", "1.0"));
    EXPECT_EQ(byName("old").size(), 1u);
    // The request is already pending when the read starts, so the record of "new" must not be
    // taken. The error class is 2 here, against 1 for the malformed record above, which lets a
    // caller tell the two apart.
    request_interruption(SIGTERM);
    const error e = pkgtest::raised([&] { load(record("new", "1.0"), 'u', Repository::DUPS_REPLACE_OWN); });
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(labels(repo.packages), (Strings{"old-1.0"}));
    EXPECT_TRUE(repo.namesDirty);
}

TEST_F(RepositoryOperations, RequirerNeedsThePackageOrItsNewestVersion) {
    load(record("foo", "1.0") + record("foo", "2.0-3"));
    struct Case {
        const char* package;
        bool versioned;
        // The requirement as printed. With versioned set it names the newest version found, 2.0-3
        // rather than 1.0; with no package of that name it falls back to the bare name.
        std::string requirement;
        std::string logged;
    };
    const Case cases[] = {
        {"foo", true, "foo = 2.0-3", "addRequirerFor: add versioned require: foo = 2.0-3"},
        {"foo", false, "foo", "addRequirerFor: add package for require foo"},
        {"absent", true, "absent", "addRequirerFor: add package for require absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requirement);
        // Each call appends another dummy to the same repository, so the check for packages.back()
        // holds only right after the call.
        Package* requirer = repo.addRequirerFor("web", c.package, c.versioned);
        EXPECT_EQ(repo.packages.back(), requirer);
        EXPECT_EQ(label(requirer), std::string("dummy_requirer_") + c.package + "-1.2.3");
        EXPECT_EQ(requirer->type, 'd');
        EXPECT_EQ(requirer->getFileName(), std::string("dummy_package_of_comp_web_for_require_") + c.package);
        EXPECT_EQ(requirements(requirer), (Strings{c.requirement}));
        EXPECT_EQ(log.count(c.logged), 1);
    }
    EXPECT_TRUE(repo.providesDirty);
}

TEST_F(RepositoryOperations, RemoverIsMadeOncePerNameAndObsoletesEveryVersion) {
    load(record("foo", "1.0", "P:foo = 1.0\n") + record("foo", "2.0", "P:foo = 2.0\n") + record("bar", "1.0"));
    Package* foo1 = only("foo", "1.0");
    // Builds the obsoletes cache before the log is cleared, so the count of zero regenerations
    // below shows that adding a remover updates the cache in place.
    EXPECT_TRUE(repo.findObsoleters(foo1).empty());
    log.clear();

    Package* remover = repo.addRemoverFor("foo");
    // Asking again for the same name must return the existing remover and neither list nor log a
    // second one.
    EXPECT_EQ(repo.addRemoverFor("foo"), remover);
    EXPECT_EQ(std::count(repo.packages.begin(), repo.packages.end(), remover), 1);
    EXPECT_EQ(label(remover), "dummy_obsoleter_foo-0.0");
    EXPECT_EQ(remover->type, 'd');
    EXPECT_EQ(remover->getFileName(), "dummy_remover_for_foo");
    // The obsoletes cache was current and stays so, now with the remover.
    EXPECT_FALSE(repo.obsoletesDirty);
    EXPECT_EQ(labels(repo.findObsoleted(remover)), (Strings{"foo-1.0", "foo-2.0"}));
    EXPECT_EQ(repo.findObsoleter(foo1), remover);
    EXPECT_EQ(log.count("(regen obsoletes cache)"), 0);
    EXPECT_EQ(log.count("addRemoverFor: add package for obsolete foo"), 1);

    // Made while the cache is dirty, a remover is counted at the rebuild.
    Package* late = make("late", "1.0");
    late->addProvide("bar");
    ASSERT_TRUE(repo.addPackage(late, nullptr));
    Package* barRemover = repo.addRemoverFor("bar");
    // The remover goes by what packages provide: bar-1.0 was loaded without a provide of its own
    // name, so it is not found, while late-1.0 provides "bar" and is.
    EXPECT_EQ(labels(repo.findObsoleted(barRemover)), (Strings{"late-1.0"}));
}

TEST_F(RepositoryOperations, ResolvingRequirementsLinksProvidersAndRecordsWhatIsMissing) {
    // self provides its own selfcap, user names lib twice, and the foo-plugin that foo-2.0
    // requires is provided only by foo-1.0, another version of the same package. Each of these is
    // one special case of the pass below.
    load(record("self", "1.0", "R:selfcap\nR:lib\nP:selfcap\n") + record("lib", "1.0", "P:lib = 1.0\n") +
         record("user", "1.0", "R:lib\nR:lib >= 1\n") + record("foo", "1.0", "P:foo-plugin\n") +
         record("foo", "2.0", "R:foo-plugin\nR:gone\n"));
    load(record("sys", "1.0", "R:missing\n"), 's');
    Package* tool = only("user", "1.0");
    tool->requireList.push_back(tool->makeDependency("rpmlib(PayloadIsXz) <= 5.2-1"));

    repo.resolveRequires();
    Package* self = only("self", "1.0");
    Package* lib = only("lib", "1.0");
    Package* foo2 = only("foo", "2.0");
    EXPECT_FALSE(repo.requiresDirty);
    // A requirement that the package meets itself is dropped.
    EXPECT_EQ(requirements(self), (Strings{"lib"}));
    // With selfcap dropped, lib has moved up to index 0, and its resolver leads back to the
    // providing package through owner.
    ASSERT_NE(self->getRequire(0)->getResolver(0), nullptr);
    EXPECT_EQ(self->getRequire(0)->getResolver(0)->owner, lib);
    EXPECT_EQ(labels(repo.findRequired(self)), (Strings{"lib-1.0"}));
    // Two requirements met by one package: two forward entries, one reverse entry.
    EXPECT_EQ(labels(repo.findRequired(tool)), (Strings{"lib-1.0", "lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(lib)), (Strings{"self-1.0", "user-1.0"}));

    // Another version of the same package satisfies nothing; the last miss is recorded.
    ASSERT_EQ(repo.unresolved.size(), 1u);
    EXPECT_EQ(repo.unresolved.begin()->first, foo2);
    // The map holds one requirement per package: foo-2.0 misses foo-plugin and then gone, and the
    // later one stays.
    EXPECT_EQ(to_string(*repo.unresolved.begin()->second), "gone");
    // One warning for the pass names every miss. Installed packages are warned about but not
    // recorded; the tool's own features are silent.
    EXPECT_EQ(log.count("Warning: 3 unresolved requires: 'foo-plugin' from foo-2.0.x86_64, 'gone' from "
                        "foo-2.0.x86_64, 'missing' from sys-1.0.x86_64\n"),
              1);
    EXPECT_EQ(log.count("unresolved requires"), 1);
    EXPECT_EQ(log.count("rpmlib("), 0);
}

TEST_F(RepositoryOperations, ManyMissesAreWarnedInLinesOfBoundedLengthNamingEachOnce) {
    // About 250 bytes a miss: some 100 KiB for the pass.
    constexpr int packages = 400;
    // Long names make the warning text exceed one line's share: 400 misses of about 250 bytes are
    // some 100,000 bytes against a limit near 64 KiB.
    const std::string padding(220, 'x');
    std::string records;
    for (int i = 0; i < packages; ++i)
        records += record("p" + std::to_string(i), "1.0", "R:gone-" + std::to_string(i) + "-" + padding + "\n");
    load(records);
    repo.resolveRequires();

    const std::string text = log.text();
    int lines = 0;
    long counted = 0;
    // Walks the log line by line. A last line without a newline ends at the end of the text, and
    // at then lies past it, which stops the loop.
    for (std::string::size_type at = 0; at < text.size();) {
        std::string::size_type end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.find("unresolved requires") == std::string::npos) continue;
        ++lines;
        const std::string::size_type number = line.find("Warning: ");
        ASSERT_NE(number, std::string::npos) << line.substr(0, 200);
        std::size_t digits = 0;
        // "Warning: " has 9 characters, so the count starts at number + 9. stol reports how many
        // digits it read, and the 22 characters after them must be the fixed text " unresolved
        // requires: ".
        counted += std::stol(line.substr(number + 9), &digits);
        EXPECT_EQ(line.compare(number + 9 + digits, 22, " unresolved requires: "), 0) << line.substr(0, 200);
        EXPECT_LT(line.size(), 64u * 1024 + 1024) << "a warning line holds more than its share";
    }
    // More than one line proves that the text was split; the sum of the counts must then still
    // equal the number of misses.
    EXPECT_GT(lines, 1);
    EXPECT_EQ(counted, packages);
    // The "-x" after the number keeps the search exact: without it 'gone-1 would also be found in
    // 'gone-10 and 'gone-100.
    for (int i = 0; i < packages; ++i) EXPECT_EQ(log.count("'gone-" + std::to_string(i) + "-x"), 1) << i;
}

TEST_F(RepositoryOperations, RequirementLinksGoByCreationAcrossPackagesAndByTheScanWithinOne) {
    Package* lib = make("lib", "1.0");
    lib->addProvide("cap");
    lib->addProvide("libcap");
    Package* alt = make("alt", "1.0");
    alt->addProvide("cap");
    Package* app = make("app", "1.0");
    app->addRequire("cap");
    app->addRequire("libcap");
    Package* tool = make("tool", "1.0");
    tool->addRequire("cap");
    // Listed against the order of creation: the scan meets tool first.
    for (Package* p : {tool, app, alt, lib}) ASSERT_TRUE(repo.addPackage(p, nullptr));
    repo.resolveRequires();
    // cap is met by alt and lib, in their order on the package list, and then libcap by lib again,
    // which gives alt, lib, lib.
    EXPECT_EQ(labels(repo.findRequired(app)), (Strings{"alt-1.0", "lib-1.0", "lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequired(tool)), (Strings{"alt-1.0", "lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequired(lib)), Strings{});
    // The reverse links follow the package list, so tool comes before app although app was made
    // first. app reaches lib through two requirements but is named once.
    EXPECT_EQ(labels(repo.findRequirers(lib)), (Strings{"tool-1.0", "app-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(alt)), (Strings{"tool-1.0", "app-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(app)), Strings{});
}

TEST_F(RepositoryOperations, RequirementLinksKeepTheirOrderWhenThePackagesWereMadeFarApart) {
    Package* lib = make("lib", "1.0");
    lib->addProvide("cap");
    // Thousands of packages made and dropped in between: the creation keys lie far apart.
    for (int i = 0; i < 5000; ++i) Package("gone", "1.0");
    Package* alt = make("alt", "1.0");
    alt->addProvide("cap");
    Package* app = make("app", "1.0");
    app->addRequire("cap");
    Package* tool = make("tool", "1.0");
    tool->addRequire("cap");
    for (Package* p : {tool, app, alt, lib}) ASSERT_TRUE(repo.addPackage(p, nullptr));
    repo.resolveRequires();
    EXPECT_EQ(labels(repo.findRequired(app)), (Strings{"alt-1.0", "lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequired(tool)), (Strings{"alt-1.0", "lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(lib)), (Strings{"tool-1.0", "app-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(alt)), (Strings{"tool-1.0", "app-1.0"}));
}

TEST_F(RepositoryOperations, RequirersOfAManyTimesRequiredPackageAreTheReverseOfTheRequirementLinks) {
    // Thousands of requirers, most of them of one package: the reverse links run through many
    // chunks of their storage. Each package's requirers must be the packages whose requirement
    // links reach it, in the order of the list, each once.
    Package* base = make("base", "1.0");
    base->addProvide("common");
    std::vector<Package*> libs;
    for (int k = 0; k < 7; ++k) {
        libs.push_back(make("lib" + std::to_string(k), "1.0"));
        libs.back()->addProvide(("cap" + std::to_string(k)).c_str());
    }
    std::vector<Package*> users;
    for (int i = 0; i < 6000; ++i) {
        Package* user = make("user" + std::to_string(i), "1.0");
        user->addRequire("common");
        user->addRequire(("cap" + std::to_string(i % 7)).c_str());
        // Some require a library a second time, and some an earlier user.
        if (i % 5 == 0) user->addRequire(("cap" + std::to_string(i % 7)).c_str());
        // Users whose number is a multiple of 3 provide a capability of their own; user 0 is left
        // out.
        if (i % 3 == 0 && i > 0) user->addProvide(("user-cap" + std::to_string(i)).c_str());
        // Picks the largest multiple of 3 below i, so a provider exists for each such requirement:
        // i = 5 asks for user-cap3 and i = 9 for user-cap6. The bound i > 3 leaves out i = 1,
        // which would ask for the missing user-cap0.
        if (i % 4 == 1 && i > 3) user->addRequire(("user-cap" + std::to_string(i - 1 - (i - 1) % 3)).c_str());
        users.push_back(user);
    }
    // Listed against the order of creation.
    for (auto it = users.rbegin(); it != users.rend(); ++it) ASSERT_TRUE(repo.addPackage(*it, nullptr));
    for (Package* p : libs) ASSERT_TRUE(repo.addPackage(p, nullptr));
    ASSERT_TRUE(repo.addPackage(base, nullptr));
    repo.resolveRequires();
    // The expected reverse links are worked out from the forward ones: requirers are visited in
    // list order, and the set drops repeats within one requirer, such as a library required twice.
    std::map<const Package*, std::vector<Package*>> expected;
    for (Package* requirer : repo.packages) {
        std::set<const Package*> seen;
        for (Package* required : repo.findRequired(requirer)) {
            if (seen.insert(required).second) expected[required].push_back(requirer);
        }
    }
    // Guards against an empty comparison: if the forward links were missing, both sides of the
    // loop below would be empty and agree.
    ASSERT_EQ(expected[base].size(), users.size());
    for (Package* p : repo.packages) EXPECT_EQ(labels(repo.findRequirers(p)), labels(expected[p])) << p->name;
}

TEST_F(RepositoryOperations, PackagesBesideTheLinkedOnesHaveNoRequirementLinks) {
    Package* early = make("early", "1.0");
    Package* lib = make("lib", "1.0");
    lib->addProvide("cap");
    Package* app = make("app", "1.0");
    app->addRequire("cap");
    Package* mid = make("mid", "1.0");
    Package* tool = make("tool", "1.0");
    tool->addRequire("cap");
    Package* late = make("late", "1.0");
    // The packages without links lie before, between and after the linked ones, so a slip by one
    // position in the stored ranges would show up as a link for early, mid or late.
    for (Package* p : {early, lib, app, mid, tool, late}) ASSERT_TRUE(repo.addPackage(p, nullptr));
    // Made after the others and not added, so look-ups must also give an empty result for a
    // package outside the repository.
    Package* outsider = make("outsider", "1.0");
    repo.resolveRequires();
    EXPECT_EQ(labels(repo.findRequired(app)), (Strings{"lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequired(tool)), (Strings{"lib-1.0"}));
    EXPECT_EQ(labels(repo.findRequirers(lib)), (Strings{"app-1.0", "tool-1.0"}));
    for (Package* p : {early, lib, mid, late, outsider}) EXPECT_EQ(labels(repo.findRequired(p)), Strings{}) << p->name;
    for (Package* p : {early, app, mid, tool, late, outsider}) {
        EXPECT_EQ(labels(repo.findRequirers(p)), Strings{}) << p->name;
    }
}

TEST_F(RepositoryOperations, RequirementLinksFollowTheChangesOfThePackageList) {
    // After a first pass, each change and the lookups then: label -> the required packages (or
    // the requirers) of that package, in order, repeats included.
    using Expected = std::vector<std::pair<std::string, Strings>>;
    struct Case {
        const char* change;
        // Makes the change and enters any package it adds under its label, so the look-ups below
        // can find it by name.
        std::function<void(Repository&, std::map<std::string, Package*>&)> apply;
        Expected required;
        Expected requirers;
    };
    auto add = [this](Repository& r, const std::string& text, Package::type_t type) {
        pkgtest::TextStream in(text);
        r.addFromCache(in.get(), type, Repository::DUPS_APPEND, nullptr);
        for (Package* p : r.packages) owned.insert(p);
    };
    const Case cases[] = {
        {"nothing",
         [](Repository&, auto&) {},
         {{"app-1.0", {"lib-1.0", "lib-1.0"}}, {"tool-1.0", {"lib-1.0"}}, {"lib-1.0", {}}},
         {{"lib-1.0", {"app-1.0", "tool-1.0"}}, {"app-1.0", {}}}},
        {"a requirer added",
         [&](Repository& r, auto& named) {
             // The package goes to the end of the list, which is why back() finds it and why it
             // comes last among lib's requirers.
             add(r, record("late", "1.0", "R:libcap\n"), 'u');
             named["late-1.0"] = r.packages.back();
         },
         {{"late-1.0", {"lib-1.0"}}, {"app-1.0", {"lib-1.0", "lib-1.0"}}},
         {{"lib-1.0", {"app-1.0", "tool-1.0", "late-1.0"}}}},
        {"a second provider added",
         [&](Repository& r, auto& named) {
             // The provide has no version yet also meets "libcap >= 1". app therefore reaches both
             // providers through each of its two requirements: lib, alt, lib, alt.
             add(r, record("alt", "1.0", "P:libcap\n"), 'u');
             named["alt-1.0"] = r.packages.back();
         },
         {{"app-1.0", {"lib-1.0", "alt-1.0", "lib-1.0", "alt-1.0"}}, {"tool-1.0", {"lib-1.0", "alt-1.0"}}},
         {{"lib-1.0", {"app-1.0", "tool-1.0"}}, {"alt-1.0", {"app-1.0", "tool-1.0"}}}},
        {"only the installed kept",
         [](Repository& r, auto&) { r.keepSystemPackagesOnly(); },
         {{"app-1.0", {}}, {"tool-1.0", {"lib-1.0"}}},
         {{"lib-1.0", {"tool-1.0"}}}},
        // No index is rebuilt for a purge: the lookups give what the last pass found.
        {"a requirer purged",
         [](Repository& r, auto& named) {
             named["app-1.0"]->setType('z');
             r.purgeRemoved();
         },
         {{"app-1.0", {"lib-1.0", "lib-1.0"}}, {"tool-1.0", {"lib-1.0"}}},
         {{"lib-1.0", {"app-1.0", "tool-1.0"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Repository r;
        add(r, record("app", "1.0", "R:libcap\nR:libcap >= 1\n") + record("lib", "1.0", "P:libcap = 1.0\n"), 'u');
        add(r, record("tool", "1.0", "R:libcap\n"), 's');
        std::map<std::string, Package*> named;
        for (Package* p : r.packages) named[label(p)] = p;
        // The libcap provide of lib is marked installed with tool: kept by keepSystemPackagesOnly.
        named["lib-1.0"]->setType('s');
        // The first pass gives every case finished links. After the change no pass is asked for,
        // so the look-ups themselves must notice stale links and renew them.
        r.resolveRequires();
        c.apply(r, named);
        // The map's at() throws for an unknown label, so a mistyped name in a case fails the test
        // and is not taken for a package without links.
        for (const auto& [name, expected] : c.required)
            EXPECT_EQ(labels(r.findRequired(named.at(name))), expected) << name;
        for (const auto& [name, expected] : c.requirers)
            EXPECT_EQ(labels(r.findRequirers(named.at(name))), expected) << name;
    }
}

TEST_F(RepositoryOperations, ARequirementMetLaterIsNoLongerUnresolved) {
    load(record("app", "1.0", "R:plugin\n"));
    repo.resolveRequires();
    EXPECT_EQ(repo.unresolved.size(), 1u);
    load(record("provider", "1.0", "P:plugin\n"));
    // No resolveRequires call comes before this: the look-up must bring the links up to date after
    // the load, and the old miss must be gone with it.
    EXPECT_EQ(labels(repo.findRequired(only("app", "1.0"))), (Strings{"provider-1.0"}));
    EXPECT_TRUE(repo.unresolved.empty());
}

TEST_F(RepositoryOperations, KeepingSystemPackagesDropsTheOthersAndTheirRemovers) {
    load(record("a", "1.0") + record("b", "1.0"), 'u');
    load(record("foo", "1.0", "P:foo = 1.0\n") + record("c", "1.0"), 's');
    Package* oldRemover = repo.addRemoverFor("foo");
    // Builds the name index while "a" is still listed, so the empty result after the cut shows
    // that the index was renewed.
    EXPECT_EQ(byName("a").size(), 1u);

    repo.keepSystemPackagesOnly();
    // The remover has type 'd', not 's', so it goes along with a and b; the installed packages
    // keep their order.
    EXPECT_EQ(labels(repo.packages), (Strings{"foo-1.0", "c-1.0"}));
    EXPECT_TRUE(repo.removed.empty());
    EXPECT_TRUE(byName("a").empty());
    owned.insert(oldRemover);

    // A remover asked for again is part of the package list and obsoletes again.
    Package* remover = repo.addRemoverFor("foo");
    // The memory of removers already made must be cleared with the list. Otherwise this call would
    // hand back the old one, which is no longer listed and obsoletes nothing.
    EXPECT_NE(remover, oldRemover);
    EXPECT_EQ(repo.packages.back(), remover);
    EXPECT_EQ(labels(repo.findObsoleted(remover)), (Strings{"foo-1.0"}));
}

TEST_F(RepositoryOperations, PurgedPackagesLeaveTheListButStayInTheIndexUntilAChange) {
    load(record("a", "1.0") + record("b", "1.0") + record("c", "1.0") + record("b", "2.0"));
    // Builds the index before the purge; the purge does not mark it stale, so both b versions are
    // still found afterwards until an addition does.
    EXPECT_EQ(byName("b").size(), 2u);
    only("b", "1.0")->setType('z');
    only("b", "2.0")->setType('z');
    repo.purgeRemoved();
    EXPECT_EQ(labels(repo.packages), (Strings{"a-1.0", "c-1.0"}));
    EXPECT_EQ(repo.removed.size(), 2u);
    EXPECT_EQ(byName("b"), (Strings{"b-1.0", "b-2.0"}));
    ASSERT_TRUE(repo.addPackage(make("d", "1.0"), nullptr));
    EXPECT_TRUE(byName("b").empty());
}

TEST_F(RepositoryOperations, DownloadsOnlyThePackagesOfDownloadableSources) {
    // A failed expectation inside the child would not reach the parent's test result, so the body
    // gathers its findings in one string, separated by "|", and the parent compares it.
    const auto result = in_private_ipc([&] {
        std::string out;
        Repository r;
        repotest::TextSource remote(&r, record("r1", "1.0") + record("r2", "1.0"), 'u', true);
        repotest::TextSource local(&r, record("l1", "1.0"), 's', false);
        r.getBriefInfo();
        Package* loose = Package::createFromFile("loose", "1.0", "loose-1.0.rpm");
        // After the read the repository lists r1, r2, l1. The order here is l1, r2, loose, r1, so
        // the downloads must follow the given list and not the repository, and loose, which has no
        // source, must be passed over.
        cpkgs_t list{r.packages[2], r.packages[1], loose, r.packages[0]};
        pkgtest::LogCapture capture;
        r.downloadPackages(list);
        for (const std::string& name : remote.downloads) out += name + ",";
        out += "|" + std::to_string(local.downloads.size());
        out += std::string("|") + (capture.text().find("(2 steps)") != std::string::npos ? "stage" : "nostage");
        out += "|" + std::to_string(capture.count("Progress::step: "));
        out += std::string("|") +
               (capture.text().find(pkgtest::message("download_file") + "r2") != std::string::npos ? "title" : "");

        // The second call has nothing to download: a stage of zero steps is still announced, but
        // no step is taken.
        pkgtest::LogCapture empty;
        r.downloadPackages(cpkgs_t{r.packages[2], loose});
        out += std::string("|") + (empty.text().find("(0 steps)") != std::string::npos ? "zero" : "nozero");
        out += "|" + std::to_string(empty.count("Progress::step: "));
        // This package was not added to the repository, so the body frees it itself.
        delete loose;
        return out;
    });
    if (!result) GTEST_SKIP() << "no private IPC namespace here";
    // In order: remote fetched r2 then r1, local fetched nothing, two steps were announced and two
    // taken, and a title named r2; then the list without downloads announced zero steps and took
    // none.
    EXPECT_EQ(*result, "r2,r1,|0|stage|2|title|zero|0");
}
