/*
 * Checks how logical and file dependencies are parsed, compared, cloned, printed and given memory.
 * Most cases walk a local table of inputs and expected results, with SCOPED_TRACE naming the row
 * that fails. The helpers logical() and file() build the objects; DependencyLogical::create() is
 * called directly where sharing of versions or reuse of slots is the point. An expected error is
 * caught by raised() and handed back as a value, so that its text can be compared. Pool counters
 * are static and carry over between cases, so the pool cases read the current state first and
 * expect changes relative to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/Package.h"
#include "packages/StringPool.h"

using pkgtest::raised;

namespace {

// Returns the derived pointer type, so that callers reach name(), relation() and version() without
// a cast. A null owner does not stay null: the dependency then belongs to the shared dummy master
// package.
DependencyPtrOf<DependencyLogical> logical(const std::string& text, Package* owner = nullptr) {
    return make_dependency<DependencyLogical>(text, owner);
}

// Returns the base pointer type, so cases that look at the path parts, mode or digest build a
// DependencyFile directly instead. With the default mode 0, a digest text is still read as
// hexadecimal, just as for a regular file.
DependencyPtr file(const std::string& path, int mode = 0, const std::string& digest = "", Package* owner = nullptr) {
    return DependencyPtr(new DependencyFile(path, mode, digest, owner));
}

// POSIX mode words in octal: the high digits give the file type and the low three the permissions,
// so 0100644 is type 0100000 (regular) with 0644.
const int kRegular = 0100644;
const int kDirectory = 040755;
const int kSymlink = 0120777;

}  // namespace

// The expected relation numbers are 0 for none, 1 for =, 2 for <, 3 for <=, 4 for >= and 5 for >.
// The first character of the operator and whether a second one follows decide: "<<" reads as 3
// like "<=", ">>" as 4 like ">=", and "=<" or "=>" as plain 1. Text without an operator is all
// name, blanks included, as in "pkg foo".
TEST(DependencyLogical, ParsesNameRelationAndVersion) {
    struct Case {
        std::string text, name;
        int relation;
        const char* version;  // null: no version
    } cases[] = {
        {"libc.so.6", "libc.so.6", 0, nullptr},
        {"perl >= 5.8", "perl", 4, "5.8"},
        {"bash  =  4.1-2", "bash", 1, "4.1-2"},
        {"pkg foo", "pkg foo", 0, nullptr},
        {"foo = 1:2.0-3", "foo", 1, "1:2.0-3"},
        {"foo < 1", "foo", 2, "1"},
        {"foo <= 1", "foo", 3, "1"},
        {"foo > 1", "foo", 5, "1"},
        {"foo == 1", "foo", 1, "1"},
        {"foo =< 1", "foo", 1, "1"},
        {"foo => 1", "foo", 1, "1"},
        {"foo << 1", "foo", 3, "1"},
        {"foo >> 1", "foo", 4, "1"},
        // A blank at the start is no separator; nor is an operator at position 0.
        {" foo", " foo", 0, nullptr},
        {"> 1.0", "> 1.0", 0, nullptr},
        {"rpmlib(PayloadIsXz) <= 5.2-1", "rpmlib(PayloadIsXz)", 3, "5.2-1"},
        // An operator written straight after the name still splits there.
        {"foo>= 1.0", "foo", 4, "1.0"},
        {"foo= 2", "foo", 1, "2"},
        // With a blank before it, the operator starts after that blank, letters and all:
        // "b>=" and "x<" read as '=' by their first character.
        {"a b>= 1", "a", 1, "1"},
        {"a  x< 2", "a", 1, "2"},
        {"a b> 1", "a", 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = logical(c.text);
        // Interning gives equal texts one value, so name() can be compared directly with the
        // interned expectation; getName() then checks the readable form.
        EXPECT_EQ(d->name(), StringPool::intern(c.name));
        EXPECT_EQ(d->getName(), c.name);
        EXPECT_EQ(d->relation(), c.relation);
        if (c.version) {
            // Has to be an ASSERT, because the next statement dereferences the version. A failure
            // here leaves the whole test, so later rows are not run.
            ASSERT_TRUE(d->version());
            EXPECT_EQ(d->version()->asString(), c.version);
        } else {
            EXPECT_FALSE(d->version());
        }
    }
}

// The log entry identifies the owner by its address and then by name and version. With a null
// owner the address prints as a bare 0 and no name follows, which is why the second expected text
// ends right after the 0.
TEST(DependencyLogical, EmptyTextIsAnInternalErrorNamingTheOwner) {
    pkgtest::LogCapture log;
    Package owner("owner", "1.0-1");
    error e = raised([&] { DependencyLogical d("", &owner); });
    pkgtest::expect_class(e, 3, 1, 1, 3);
    EXPECT_NE(e.getText().find("DependencyLogical, line 30"), std::string::npos) << e.getText();
    EXPECT_EQ(log.count("Error: empty data for dependency of package 0x"), 1);
    EXPECT_EQ(log.count(" owner-1.0-1\n"), 1) << log.text();

    log.clear();
    raised([] { DependencyLogical d("", nullptr); });
    EXPECT_EQ(log.count("Error: empty data for dependency of package 0\n"), 1) << log.text();
}

// The operator is found but nothing follows it, so an empty text reaches the version parser, and
// its own error comes out of the constructor unchanged.
TEST(DependencyLogical, BadVersionTextRaisesTheVersionError) {
    error e = raised([] { DependencyLogical d("x >= ", nullptr); });
    EXPECT_EQ(e.getText(), pkgtest::message("err_empty_version") + "\n");
}

// Sharing goes by the exact version text, not by its value: "1.0" and "01.0" compare equal yet get
// two Version objects. The name, the operator and extra blanks before the version play no part, so
// "foo = 1.0-1" and "foo=  1.0-1" share one.
TEST(DependencyLogical, DependenciesOfOneVersionTextShareOneParsedVersion) {
    struct Case {
        const char* a;
        const char* b;
        bool shared;
    } cases[] = {
        {"foo = 1.0-1", "bar >= 1.0-1", true},
        {"foo = 1.0-1", "foo=  1.0-1", true},
        // Equal as versions, yet other texts.
        {"foo = 1.0", "foo = 01.0", false},
        {"foo = 1.0", "foo = 0:1.0", false},
        {"foo = 1.0", "foo = 1.0-", false},
        {"foo = 1.0", "foo = 1.00", false},
        {"foo = 1.0", "foo = 1.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        auto a = DependencyLogical::create(c.a, nullptr);
        auto b = DependencyLogical::create(c.b, nullptr);
        // create() returns the base pointer type, so a downcast is needed to reach version(). The
        // static cast is valid because the object made is a DependencyLogical.
        auto* va = static_cast<DependencyLogical*>(a.get())->version();
        auto* vb = static_cast<DependencyLogical*>(b.get())->version();
        ASSERT_TRUE(va && vb);
        EXPECT_EQ(va == vb, c.shared);
    }

    // Thousands of texts: each keeps its one version while the table grows.
    std::vector<const Version*> first;
    // The dependency is a temporary that dies at the end of the statement, while its version
    // pointer is kept. The shared version must therefore outlive the dependencies that use it, and
    // must not move as the table grows, or the comparisons in the next loop would fail.
    for (int i = 0; i < 5000; ++i) first.push_back(logical("many >= 7." + std::to_string(i) + "-1")->version());
    for (int i = 0; i < 5000; ++i) {
        auto again = logical("other < 7." + std::to_string(i) + "-1");
        // Stops at the first mismatch instead of reporting thousands of rows that fail for the
        // same reason.
        ASSERT_EQ(again->version(), first[i]) << i;
        ASSERT_EQ(again->version()->asString(), "7." + std::to_string(i) + "-1");
    }

    // A text the version parser rejects is rejected every time.
    for (int i = 0; i < 2; ++i) {
        // Everything before the dash is the version proper, and here that is empty. The second
        // pass shows that the first failure left no entry behind which a later lookup could return
        // as a valid version.
        error e = raised([] { DependencyLogical d("x = -1", nullptr); });
        EXPECT_EQ(e.getText(), pkgtest::message("err_empty_version") + "\n");
    }
}

// Both sides are ranges and must overlap: below 2 and above 1.9 do, while below 1.0 and exactly
// 1.0 meet at a bound that the first excludes. A side without a version accepts any. A missing
// epoch counts as 0, so 0:1.0 meets 1.0 but 1:1.0 does not, whereas a missing release leaves the
// release open, so 1.0 meets 1.0-5. The names must be equal, and a file never meets a logical
// dependency here.
TEST(DependencyLogical, MatchesWhenSomeVersionLiesInBothRanges) {
    struct Case {
        const char* want;
        const char* capability;
        bool match;
    } cases[] = {
        {"foo", "foo = 1.0", true},
        {"foo", "foo > 2", true},
        {"foo >= 1.0", "foo", true},
        {"foo", "foo", true},
        {"foo = 1.0", "foo = 1.0-5", true},
        {"foo = 1.0-4", "foo = 1.0-5", false},
        {"foo = 1:1.0", "foo = 1.0", false},
        {"foo = 1.0", "foo = 1:1.0", false},
        {"foo = 0:1.0", "foo = 1.0", true},
        {"foo = 2:1.0", "foo = 1:9.0", false},
        {"foo < 1.0", "foo <= 1.0", true},
        {"foo < 1.0", "foo = 1.0", false},
        {"foo > 1.0", "foo >= 1.0", true},
        {"foo > 1.0", "foo > 1.0", true},
        {"foo >= 2", "foo = 2.1", true},
        {"foo < 2", "foo > 1.9", true},
        {"foo = 1", "foo = 1.1", false},
        {"foo >= 2.0", "foo = 1.0", false},
        {"foo <= 2.0", "foo = 1.0", true},
        {"foo = 2.0", "foo < 3", true},
        {"foo = 3", "foo < 3", false},
        {"foo >= 2.0", "bar = 2.0", false},
        {"foo", "/foo", false},
        // The same two versions the other way round: the comparison's sign turns.
        {"foo >= 2.5", "foo = 3.5", true},
        {"foo >= 3.5", "foo = 2.5", false},
        {"foo = 3.5", "foo <= 2.5", false},
        {"foo = 2.5", "foo <= 3.5", true},
    };
    // Comparisons of shared versions are remembered: the second round reads the first one's, and
    // a clone, whose version is its own copy, must answer the same.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.want) + " against " + c.capability + ", round " + std::to_string(round));
            auto want = logical(c.want);
            // A leading slash in the table marks a capability that is to be built as a file; the
            // explicit DependencyPtr gives both branches of the conditional one type.
            DependencyPtr capability =
                c.capability[0] == '/' ? file(c.capability) : DependencyPtr(logical(c.capability));
            // The smart pointer and raw pointer overloads must agree, and so must a clone on
            // either side. The clones are temporaries that live until the end of their statement,
            // long enough for the comparison.
            EXPECT_EQ(want->matches(capability), c.match);
            EXPECT_EQ(want->matches(capability.get()), c.match);
            EXPECT_EQ(want->clone()->matches(capability), c.match);
            EXPECT_EQ(want->matches(capability->clone()), c.match);
        }
    }
}

// The key is the name alone, so dependencies with different relations and versions still have to
// hash alike to be found under it. A null pointer or a file dependency of the same text never has
// the same key.
TEST(DependencyLogical, KeyIsTheNameAndIdentityAlsoNeedsRelationAndVersion) {
    auto a = logical("foo >= 1.0");
    EXPECT_TRUE(a->sameKey(logical("foo")));
    EXPECT_EQ(a->hash(), logical("foo < 3")->hash());
    EXPECT_FALSE(a->sameKey(logical("bar >= 1.0")));
    EXPECT_FALSE(a->sameKey(DependencyPtr()));
    EXPECT_FALSE(a->sameKey(file("foo")));

    // Identity compares versions by value, so 01.0 is identical to 1.0 although the two texts
    // share no Version object. It is stricter than matching: an explicit epoch 0 or release 0
    // differs from a missing one.
    struct Case {
        const char* other;
        bool identical;
    } cases[] = {{"foo >= 1.0", true}, {"foo >= 1.0-0", false}, {"foo >= 0:1.0", false}, {"foo > 1.0", false},
                 {"foo", false},       {"bar >= 1.0", false},   {"foo >= 01.0", true}};
    for (const auto& c : cases) EXPECT_EQ(a->identical(logical(c.other)), c.identical) << c.other;
    EXPECT_TRUE(logical("foo")->identical(logical("foo")));
    EXPECT_FALSE(logical("foo")->identical(file("foo")));
}

// Printing starts from the parsed relation and not from the input text, so "foo =< 1", parsed as
// relation 1, comes back as "foo = 1", and repeated blanks shrink to one.
TEST(DependencyLogical, PrintsNameOperatorAndVersion) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {{"foo", "foo"},          {"foo = 1", "foo = 1"},   {"foo  <  1", "foo < 1"},
                 {"foo =< 1", "foo = 1"}, {"foo <= 1", "foo <= 1"}, {"foo >= 2:1-3", "foo >= 2:1-3"},
                 {"foo > 1", "foo > 1"}};
    for (const auto& c : cases) EXPECT_EQ(to_string(*logical(c.text)), c.printed) << c.text;

    auto broken = logical("foo = 1");
    // Clearing the relation leaves the version in place. That pair has no operator to print, so
    // printing raises an error instead of silently dropping the version.
    broken->setRelation(0);
    error e = raised([&] { to_string(*broken); });
    EXPECT_NE(e.getText().find("DependencyLogical, line 288"), std::string::npos);
}

// The clone is identical by value but holds its own Version object, hence the differing pointers
// at the end. The owner is taken over as it is.
TEST(DependencyLogical, CloneKeepsOwnerAndVersionButNoLinks) {
    Package owner("owner", "1.0");
    auto original = logical("foo >= 1.0-2", &owner);
    original->addResolver(logical("foo = 2"));
    DependencyPtr copy = original->clone();
    EXPECT_TRUE(copy->identical(original));
    EXPECT_EQ(copy->owner, &owner);
    EXPECT_FALSE(copy->getResolver(0));
    auto* logicalCopy = dynamic_cast<DependencyLogical*>(copy.get());
    ASSERT_NE(logicalCopy, nullptr);
    EXPECT_NE(logicalCopy->version(), original->version());
}

// The relation shares a word with the version: neither may disturb the other, for a shared
// version, an own copy (a clone, and a clone of that) and none.
TEST(DependencyLogical, RelationAndVersionShareAWordWithoutTouchingEachOther) {
    for (const char* text : {"foo", "foo >= 1:2.0-3"}) {
        auto original = logical(text);
        // An empty string stands for "no version" in the checks below, which works because a
        // parsed version never prints as empty here.
        const std::string printedVersion = original->version() ? original->version()->asString() : "";
        // Runs over all values of a three-bit field, including 6 and 7, which the parsing table
        // never yields, so that each bit of the relation is seen both set and clear beside the
        // version.
        for (int relation = 0; relation <= 7; ++relation) {
            SCOPED_TRACE(std::string(text) + " relation " + std::to_string(relation));
            original->setRelation(relation);
            auto copy = dependency_cast<DependencyLogical>(original->clone());
            ASSERT_TRUE(copy);
            auto copyOfCopy = dependency_cast<DependencyLogical>(copy->clone());
            ASSERT_TRUE(copyOfCopy);
            // A clone of a clone must copy the version again. If both pointed at one owned
            // version, dropping the first copy would leave the second with a dangling pointer.
            if (original->version()) EXPECT_NE(copyOfCopy->version(), copy->version());
            // The second copy keeps its own version when the first one goes.
            copy.reset();
            for (const DependencyLogical* d : {original.get(), copyOfCopy.get()}) {
                EXPECT_EQ(d->relation(), relation);
                EXPECT_EQ(d->name(), original->name());
                EXPECT_EQ(bool(d->version()), !printedVersion.empty());
                if (d->version()) EXPECT_EQ(d->version()->asString(), printedVersion);
            }
        }
        // The loop above ended with relation 7, so reading 7 afterwards shows that a refused value
        // was rejected before anything was written. Values such as 8 or 64 need bits above the
        // three of the relation and would otherwise spill into the version part.
        for (int bad : {-1, 8, 64}) EXPECT_THROW(original->setRelation(bad), std::logic_error) << bad;
        EXPECT_EQ(original->relation(), 7);
    }
}

// Valid places in the table are multiples of 16, which leaves the low four bits of the 32-bit word
// for the relation and the owned mark. The largest, 0xFFFFFFF0, fills all the higher bits and
// would expose any shift that loses some of them.
TEST(DependencyVersion, PlaceOwnedMarkAndRelationStayApartInOneWord) {
    struct Case {
        const char* what;
        std::uint32_t place;
        bool owned;
    } cases[] = {
        {"none", 0, false},
        {"first place", 16, false},
        {"first of the second chunk", 0x10000, false},
        {"largest place", 0xFFFFFFF0u, false},
        {"own copy", 0, true},
    };
    for (const auto& c : cases) {
        for (int relation = 0; relation <= DependencyVersion::maxRelation; ++relation) {
            SCOPED_TRACE(std::string(c.what) + " relation " + std::to_string(relation));
            // Relation first, then the version, and the other way round.
            DependencyVersion before, after;
            before.setRelation(relation);
            if (c.owned) {
                before.markOwned();
                after.markOwned();
            } else {
                // The row "none" passes place 0 through share() as well: it is accepted and leaves
                // the word without a version.
                before.share(c.place);
                after.share(c.place);
            }
            after.setRelation(relation);
            for (const DependencyVersion* word : {&before, &after}) {
                EXPECT_EQ(word->relation(), relation);
                EXPECT_EQ(word->sharedPlace(), c.place);
                EXPECT_EQ(word->owned(), c.owned);
                // Emptiness concerns the version alone: a word with a relation set but with place
                // 0 and no owned mark still counts as empty.
                EXPECT_EQ(word->empty(), !c.owned && c.place == 0);
            }
            // A place that is not a version's start is refused and changes nothing.
            for (std::uint32_t bad : {1u, 8u, 0x10008u, 0xFFFFFFFFu}) {
                // Each of these values has at least one of its low four bits set, for example
                // 0x10008 with bit 3. Stored as it is, it would change the relation or the owned
                // mark.
                EXPECT_THROW(after.share(bad), std::logic_error) << bad;
                EXPECT_EQ(after.sharedPlace(), c.place);
                EXPECT_EQ(after.owned(), c.owned);
                EXPECT_EQ(after.relation(), relation);
            }
        }
    }
}

// A logical and a file dependency made without an owner must point to the very same package, so
// code that reads owner->name needs no null check for them.
TEST(Dependency, OwnerlessDependenciesBelongToTheDummyMaster) {
    auto a = logical("foo");
    auto b = file("/bin/sh");
    ASSERT_EQ(a->owner, b->owner);
    ASSERT_EQ(a->owner, Dependency::dummyMaster());
    EXPECT_STREQ(a->owner->name, "dummy_masterpackage_for_dependency");
    EXPECT_EQ(a->owner->getVersion()->asString(), "1.2.3");
    EXPECT_EQ(a->owner->type, 'd');
}

// The vector holds strong references, so the entries outlive the package on purpose. Checking the
// owner before the delete proves that the later null comes from the deletion and was not there
// from the start.
TEST(Dependency, TheOwnerReadsEmptyOnceItsPackageIsGone) {
    auto* package = new Package("owner", "1.0");
    const std::vector<DependencyPtr> entries = {package->makeDependency("cap >= 1"),
                                                package->makeDependency("/usr/bin/owner")};
    for (const DependencyPtr& entry : entries) EXPECT_EQ(entry->owner, package) << to_string(*entry);
    delete package;
    // A package made next may take the same memory: the entries still name none.
    const std::unique_ptr<Package> next(new Package("next", "1.0"));
    for (const DependencyPtr& entry : entries) {
        EXPECT_EQ(static_cast<Package*>(entry->owner), nullptr) << to_string(*entry);
        EXPECT_NE(entry->owner, next.get()) << to_string(*entry);
    }
}

// A link whose target has gone keeps its position, so the second capability stays at index 2. An
// index past the end also gives null, so a null result does not by itself mark the end of the
// list.
TEST(Dependency, ResolverLinksAreWeakAndOrdered) {
    auto want = logical("foo");
    auto first = logical("foo = 1");
    auto second = logical("foo = 2");
    {
        auto gone = logical("foo = 3");
        want->addResolver(first);
        want->addResolver(gone);
        want->addResolver(second);
    }
    EXPECT_EQ(want->getResolver(0), first);
    EXPECT_FALSE(want->getResolver(1));
    EXPECT_EQ(want->getResolver(2), second);
    EXPECT_FALSE(want->getResolver(3));
    want->clearResolvers();
    EXPECT_FALSE(want->getResolver(0));
}

// The addresses of the slots are compared but never dereferenced once their object has gone.
// Clearing the resolvers drops the last link, and the next dependency made must then take exactly
// that slot.
TEST(DependencyLogical, PooledDependenciesStayWeakLinksAndTheirSlotsServeAgain) {
    Package owner("owner", "1.0");
    DependencyPtr want = DependencyLogical::create("foo", &owner);
    const Dependency* goneAt = nullptr;
    {
        DependencyPtr gone = DependencyLogical::create("foo = 3", &owner);
        goneAt = gone.get();
        want->addResolver(gone);
    }
    // The link keeps the slot, so nothing made meanwhile passes for the gone capability.
    DependencyPtr meanwhile = DependencyLogical::create("foo = 4", &owner);
    EXPECT_NE(meanwhile.get(), goneAt);
    EXPECT_FALSE(want->getResolver(0));
    want->clearResolvers();
    DependencyPtr again = DependencyLogical::create("bar >= 1.0-2", &owner);
    EXPECT_EQ(again.get(), goneAt);
    EXPECT_EQ(to_string(*again), "bar >= 1.0-2");
    // The owner, the empty resolver list and the match below show that a reused slot is built
    // afresh and carries nothing over from "foo = 3".
    EXPECT_EQ(again->owner, &owner);
    EXPECT_FALSE(again->getResolver(0));
    EXPECT_TRUE(again->matches(DependencyLogical::create("bar = 1.0-3", nullptr)));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through a feature test and g++ through a predefined macro. Should
// a compiler offer both, the two definitions are the same, which the preprocessor accepts.
#define DEPENDENCY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DEPENDENCY_TEST_ASAN 1
#endif
#ifdef DEPENDENCY_TEST_ASAN
// A slot given back to the pool is poisoned, so a stale pointer is caught as with the heap. The
// stale object is read as bytes: a member access would meet the check of its dynamic type first.
TEST(DependencyLogical, UseOfAFreedPooledDependencyIsCaught) {
    // Volatile keeps the compiler from dropping a read whose result is never used; without the
    // read there would be no report. EXPECT_DEATH runs the block in a child process, so the abort
    // does not end the test run.
    volatile char byte = 0;
    EXPECT_DEATH(
        {
            Package owner("owner", "1.0");
            const Dependency* stale = nullptr;
            {
                DependencyPtr gone = DependencyLogical::create("foo = 3", &owner);
                stale = gone.get();
            }
            byte = reinterpret_cast<const volatile char*>(stale)[sizeof(void*)];
        },
        "use-after-poison");
    (void)byte;
}
#endif

// The package bar has the explicit provide "foo = 1.5", which satisfies "foo < 2" but not "foo >=
// 2". Its own name is satisfied without any provide being added, and so is "foo >= 2" by the
// package foo through its version 2.0-1.
TEST(Dependency, SatisfiedByAProvideOrElseTheSelfProvide) {
    Package foo("foo", "2.0-1");
    Package bar("bar", "1.0");
    bar.addProvide("foo = 1.5");
    EXPECT_TRUE(logical("foo >= 2")->isSatisfiedBy(&foo));
    EXPECT_FALSE(logical("foo >= 2")->isSatisfiedBy(&bar));
    EXPECT_TRUE(logical("foo < 2")->isSatisfiedBy(&bar));
    EXPECT_TRUE(logical("bar")->isSatisfiedBy(&bar));
    EXPECT_FALSE(logical("baz")->isSatisfiedBy(&bar));
}

// The directory part keeps its trailing slash, so joining both parts restores the path exactly.
// Without a slash the directory is empty, and with a slash at the end the base name is.
TEST(DependencyFile, SplitsThePathAtItsLastSlash) {
    struct Case {
        const char* path;
        const char* directory;
        const char* base;
    } cases[] = {{"/usr/bin/perl", "/usr/bin/", "perl"},
                 {"/etc/", "/etc/", ""},
                 {"file", "", "file"},
                 {"/", "/", ""},
                 {"a/b", "a/", "b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DependencyFile d(c.path, 0, "", nullptr);
        EXPECT_EQ(d.directory, StringPool::intern(c.directory));
        EXPECT_EQ(d.baseName, StringPool::intern(c.base));
        EXPECT_EQ(d.getName(), c.path);
        EXPECT_EQ(to_string(d), c.path);
    }
}

// The path alone is both key and identity for a file, so the hash must ignore mode and digest too.
// A logical dependency of the same text stays different, checked from both sides because each
// class has its own comparison.
TEST(DependencyFile, MatchesByPathWhateverModeAndDigest) {
    auto want = file("/usr/bin/perl");
    EXPECT_TRUE(want->matches(file("/usr/bin/perl", kRegular, "0123456789abcdef0123456789abcdef")));
    EXPECT_TRUE(want->matches(file("/usr/bin/perl", kSymlink, "perl5")));
    EXPECT_FALSE(want->matches(file("/usr/bin/perl5")));
    EXPECT_FALSE(want->matches(file("/usr/lib/perl")));
    EXPECT_FALSE(want->matches(logical("/usr/bin/perl")));
    EXPECT_TRUE(want->sameKey(file("/usr/bin/perl", kDirectory)));
    EXPECT_TRUE(want->identical(file("/usr/bin/perl", kRegular)));
    EXPECT_EQ(want->hash(), file("/usr/bin/perl", kRegular)->hash());
    EXPECT_FALSE(want->sameKey(logical("/usr/bin/perl")));
    EXPECT_FALSE(logical("/usr/bin/perl")->sameKey(want));
}

// Regular files and mode 0 have their text read as hexadecimal digits, in either case, and printed
// back in lower case. A text of 64 digits is accepted, but the first 32 alone are kept. Other
// types keep the text as given and have no digest record.
TEST(DependencyFile, DigestIsRawMd5ForFilesAndTextForOtherTypes) {
    const std::string digest32 = "0123456789ABCDEFfedcba9876543210";
    struct Case {
        int mode;
        std::string text;
        bool hasRecord;
        std::string md5Text;
    } cases[] = {
        {kRegular, digest32, true, "0123456789abcdeffedcba9876543210"},
        {kRegular, digest32 + "00112233445566778899aabbccddeeff", true, "0123456789abcdeffedcba9876543210"},
        {0, digest32, true, "0123456789abcdeffedcba9876543210"},
        {kRegular, "", false, ""},
        {kSymlink, "target", false, "target"},
        {kDirectory, "anything", false, "anything"},
        {0140755, "sock", false, "sock"},
        {020644, "chr", false, "chr"},
        {060644, "blk", false, "blk"},
        {010644, "fifo", false, "fifo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " mode " + std::to_string(c.mode));
        DependencyFile d("/x", c.mode, c.text, nullptr);
        EXPECT_EQ(d.digest != nullptr, c.hasRecord);
        EXPECT_EQ(d.md5Text(), c.md5Text);
    }
    EXPECT_TRUE(DependencyFile("/d", kDirectory, "", nullptr).isDirectory());
    EXPECT_FALSE(DependencyFile("/d", kSymlink, "", nullptr).isDirectory());
    EXPECT_FALSE(DependencyFile("/d", kRegular, "", nullptr).isDirectory());
}

// A text of 31 or 33 characters fails on its length, before its characters matter. The last two
// rows have the accepted lengths 32 and 64 and fail on a character instead, one at the very end
// and one at the start.
TEST(DependencyFile, MalformedDigestIsRefusedWithoutTouchingStandardOutput) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {std::string(31, 'a'), "MD5 string size is not 32- 31 " + std::string(31, 'a')},
        {std::string(33, 'a'), "MD5 string size is not 32- 33 " + std::string(33, 'a')},
        {std::string(31, 'a') + "g", "MD5 string contains non-hex symbol: g (103)"},
        {"z" + std::string(63, '0'), "MD5 string contains non-hex symbol: z (122)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both captures must begin before the constructor runs and end before the first check, so
        // that a failure message of the test itself is not swallowed.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        error e = raised([&] { DependencyFile d("/x", kRegular, c.text, nullptr); });
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getText(), c.message + "\n");
        pkgtest::expect_class(e, 3, 1, 1, 3);
        EXPECT_EQ(out, "");
        if (c.message.find("non-hex") != std::string::npos) {
            // The bad character goes to standard error in hexadecimal, while the error text gives
            // it in decimal: z is 122, printed as 7a, and g is 103, printed as 67.
            EXPECT_EQ(err, c.text[0] == 'z' ? "7a\n" : "67\n");
        }
    }
}

// A clone keeps the path and owner but not the file's attributes: its mode is the fixed number
// 12345, so the original's type cannot be learned from it. Matching still works because it looks
// at the path alone.
TEST(DependencyFile, CloneHasTheMarkerModeAndNoDigest) {
    Package owner("owner", "1.0");
    DependencyFile original("/usr/bin/foo", kRegular, "0123456789abcdef0123456789abcdef", &owner);
    DependencyPtr copy = original.clone();
    auto* fileCopy = dynamic_cast<DependencyFile*>(copy.get());
    ASSERT_NE(fileCopy, nullptr);
    EXPECT_EQ(fileCopy->mode, 12345);
    EXPECT_EQ(fileCopy->digest, nullptr);
    EXPECT_EQ(fileCopy->md5Text(), "");
    EXPECT_EQ(fileCopy->owner, &owner);
    // Passes a raw pointer because the original lives on the stack; a counting pointer would try
    // to free it.
    EXPECT_TRUE(fileCopy->matches(&original));
}

// The first object makes sure that a block exists before the counters are read. Using up what is
// left must not open a new block, and one more object must: 16384 minus that one leaves 16383.
TEST(DependencyFile, ObjectsComeFromBlocksOf16384) {
    std::vector<DependencyPtr> keep;
    keep.push_back(file("/first"));
    const std::size_t blocks = DependencyFile::pooledBlocks();
    const std::size_t left = DependencyFile::pooledFree();
    for (std::size_t i = 0; i < left; ++i) keep.push_back(file("/more"));
    EXPECT_EQ(DependencyFile::pooledBlocks(), blocks);
    EXPECT_EQ(DependencyFile::pooledFree(), 0u);
    keep.push_back(file("/next"));
    EXPECT_EQ(DependencyFile::pooledBlocks(), blocks + 1);
    EXPECT_EQ(DependencyFile::pooledFree(), 16383u);
    // Released objects are not handed out again.
    keep.clear();
    // The count drops to 16382 although many objects were just released: this pool moves forward
    // through its blocks, unlike the logical dependencies, whose freed slots are used again.
    auto later = file("/later");
    EXPECT_EQ(DependencyFile::pooledFree(), 16382u);
}

// Records have a pool of their own with the same block size. The bytes are checked on a record
// from before the refill and on the first of the new block, so both must read as zero without
// anyone having written to them.
TEST(DependencyFile, DigestRecordsComeFromZeroedBlocks) {
    auto* first = new DependencyFile::md5rep_t;
    const std::size_t blocks = DependencyFile::md5rep_t::pooledBlocks();
    const std::size_t left = DependencyFile::md5rep_t::pooledFree();
    for (std::size_t i = 0; i < left; ++i) new DependencyFile::md5rep_t;
    EXPECT_EQ(DependencyFile::md5rep_t::pooledBlocks(), blocks);
    auto* fresh = new DependencyFile::md5rep_t;
    EXPECT_EQ(DependencyFile::md5rep_t::pooledBlocks(), blocks + 1);
    EXPECT_EQ(DependencyFile::md5rep_t::pooledFree(), 16383u);
    for (unsigned char b : fresh->bytes) EXPECT_EQ(b, 0);
    for (unsigned char b : first->bytes) EXPECT_EQ(b, 0);
}

// Slots have one fixed size, so a request for another must raise an error rather than overlap the
// next slot. A derived class with extra fields would inherit this operator new and ask for more
// bytes, as the call with 8 added does.
TEST(DependencyFile, PoolsRefuseOtherSizes) {
    error a = raised([] { DependencyFile::operator new(sizeof(DependencyFile) + 8); });
    EXPECT_NE(a.getText().find("DependencyFile, line 178"), std::string::npos);
    pkgtest::expect_class(a, 3, 1, 1, 3);
    error b = raised([] { DependencyFile::md5rep_t::operator new(32); });
    EXPECT_NE(b.getText().find("md5rep, line 9"), std::string::npos);
}
