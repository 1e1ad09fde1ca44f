#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "packages/Dependency.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"

// g++ names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define PTRTEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PTRTEST_ASAN 1
#endif
#endif
#if defined(PTRTEST_ASAN) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define PTRTEST_LSAN 1
#endif

namespace {

// An object that a case keeps for good on purpose is no leak.
void kept_for_good(const void* object) {
#ifdef PTRTEST_LSAN
    __lsan_ignore_object(object);
#else
    (void)object;
#endif
}

// A dependency that counts its destructions, to see when the object goes.
class Tracked : public DependencyLogical {
public:
    Tracked(const std::string& text, int& destroyed) : DependencyLogical(text, nullptr), destroyed(destroyed) {}
    ~Tracked() override { ++destroyed; }

private:
    int& destroyed;
};

// One scenario on two tracked dependencies, `a` and `b`, each made with one strong reference.
struct World {
    int destroyedA = 0;
    int destroyedB = 0;
    DependencyPtr a = make_dependency<Tracked>("a", destroyedA);
    DependencyPtr b = make_dependency<Tracked>("b", destroyedB);
    std::vector<DependencyPtr> kept;
    std::vector<DependencyLink> links;
};

}  // namespace

// Each case acts on a fresh pair, then the strong count of `a`, the first link's view and the
// destructions are checked, with the world still in scope.
TEST(DependencyPtr, CountsLinksAndReleaseOrder) {
    struct Case {
        const char* name;
        std::function<void(World&)> act;
        long strongA;
        int destroyedA;
        int destroyedB;
        // What the first link reads as, when the scenario made one: "a", "b" or "" for null.
        const char* firstLink;
        // `a` is never freed: one of its counts reached its top.
        bool aStaysForGood = false;
    } cases[] = {
        {"made", [](World&) {}, 1, 0, 0, nullptr},
        {"copied", [](World& w) { w.kept.push_back(w.a); }, 2, 0, 0, nullptr},
        {"copied then the copy dropped",
         [](World& w) {
             w.kept.push_back(w.a);
             w.kept.clear();
         },
         1, 0, 0, nullptr},
        {"moved: the source is null, the count unchanged",
         [](World& w) {
             DependencyPtr moved = std::move(w.a);
             EXPECT_FALSE(w.a);
             EXPECT_EQ(w.a.use_count(), 0);
             w.kept.push_back(std::move(moved));
         },
         1, 0, 0, nullptr},
        {"copy-assigned to itself",
         [](World& w) {
             DependencyPtr& same = w.a;
             w.a = same;
         },
         1, 0, 0, nullptr},
        {"move-assigned to itself",
         [](World& w) {
             DependencyPtr& same = w.a;
             w.a = std::move(same);
         },
         1, 0, 0, nullptr},
        {"the last holder assigned another: the old one goes",
         [](World& w) {
             w.kept.push_back(w.a);
             w.a = w.b;
             EXPECT_EQ(w.b.use_count(), 2);
             w.kept[0] = w.b;
         },
         0, 1, 0, nullptr},
        {"reset to null", [](World& w) { w.a.reset(); }, 0, 1, 0, nullptr},
        {"assigned null", [](World& w) { w.a = nullptr; }, 0, 1, 0, nullptr},
        {"a link does not count as strong", [](World& w) { w.links.emplace_back(w.a); }, 1, 0, 0, "a"},
        {"a link copied and moved still reads",
         [](World& w) {
             DependencyLink first(w.a);
             DependencyLink copy(first);
             w.links.push_back(std::move(copy));
             DependencyLink assigned;
             assigned = first;
             EXPECT_EQ(assigned.lock(), w.a);
         },
         1, 0, 0, "a"},
        {"the last strong goes before the link: empty link, object kept until the link goes",
         [](World& w) {
             w.links.emplace_back(w.a);
             w.a.reset();
             EXPECT_TRUE(w.links[0].expired());
             EXPECT_EQ(w.destroyedA, 0);
         },
         0, 0, 0, ""},
        {"the last strong goes after the link: gone at once",
         [](World& w) {
             { DependencyLink passing(w.a); }
             w.a.reset();
         },
         0, 1, 0, nullptr},
        {"a link outlives its object's strong owners, then goes",
         [](World& w) {
             w.links.emplace_back(w.a);
             w.a.reset();
             w.links.clear();
         },
         0, 1, 0, nullptr},
        {"a lock taken from a link keeps the object",
         [](World& w) {
             w.links.emplace_back(w.a);
             w.kept.push_back(w.links[0].lock());
             w.a.reset();
         },
         1, 0, 0, "a"},
        // The links of a dependency go with its last strong reference: otherwise two dependencies
        // linked to each other would keep each other's objects for good.
        {"linked to each other, both dropped",
         [](World& w) {
             w.a->addResolver(w.b);
             w.b->addResolver(w.a);
             w.a.reset();
             EXPECT_FALSE(w.b->getResolver(0));
             w.b.reset();
         },
         0, 1, 1, nullptr},
        {"a link kept to a dropped dependency: its own links go at once",
         [](World& w) {
             w.a->addResolver(w.b);
             w.links.emplace_back(w.a);
             w.b.reset();
             EXPECT_EQ(w.destroyedB, 0);
             w.a.reset();
         },
         0, 0, 1, ""},
        // The counts share a word and stop at their tops, where one would run into the other.
        {"more links than the weak count holds: the strong count stays, the links read empty after it",
         [](World& w) {
             for (int i = 0; i < 40000; ++i) w.links.emplace_back(w.a);
             EXPECT_EQ(w.a.use_count(), 1);
             w.kept.push_back(w.links.back().lock());
             EXPECT_EQ(w.a.use_count(), 2);
             w.kept.clear();
             w.a.reset();
             EXPECT_TRUE(w.links.back().expired());
         },
         0, 0, 0, "", true},
        {"more holders than the strong count holds: the object stays and its links read",
         [](World& w) {
             w.links.emplace_back(w.a);
             w.kept.assign(70000, w.a);
             w.kept.clear();
             w.a.reset();
         },
         0, 0, 0, "a", true},
    };
    for (const auto& c : cases) {
        World w;
        Dependency* const a = w.a.get();
        c.act(w);
        // The count as a holder of `a` sees it; with no holder left it is 0.
        long strongA = 0;
        if (w.a.get() == a) strongA = w.a.use_count();
        for (const DependencyPtr& k : w.kept)
            if (k.get() == a) strongA = k.use_count();
        EXPECT_EQ(strongA, c.strongA) << c.name;
        EXPECT_EQ(w.destroyedA, c.destroyedA) << c.name;
        EXPECT_EQ(w.destroyedB, c.destroyedB) << c.name;
        if (c.firstLink) {
            ASSERT_FALSE(w.links.empty()) << c.name;
            const DependencyPtr seen = w.links[0].lock();
            EXPECT_EQ(seen ? seen->getName() : "", c.firstLink) << c.name;
        }
        if (c.aStaysForGood) kept_for_good(a);
    }
}

TEST(DependencyPtr, CastsShareTheCount) {
    const DependencyPtr logical = DependencyLogical::create("foo = 1", nullptr);
    const DependencyPtr file(new DependencyFile("/bin/sh", 0100755, "", nullptr));
    struct Case {
        const char* name;
        const DependencyPtr& from;
        bool isLogical;
    } cases[] = {{"logical", logical, true}, {"file", file, false}};
    for (const auto& c : cases) {
        const DependencyPtrOf<DependencyLogical> asLogical = dependency_cast<DependencyLogical>(c.from);
        const DependencyPtrOf<DependencyFile> asFile = dependency_cast<DependencyFile>(c.from);
        EXPECT_EQ(static_cast<bool>(asLogical), c.isLogical) << c.name;
        EXPECT_EQ(static_cast<bool>(asFile), !c.isLogical) << c.name;
        EXPECT_EQ(c.from.use_count(), 2) << c.name;
        if (c.isLogical) {
            EXPECT_TRUE(asLogical == c.from) << c.name;
            const DependencyPtrOf<DependencyLogical> same = static_dependency_cast<DependencyLogical>(c.from);
            EXPECT_EQ(same.get(), asLogical.get()) << c.name;
            EXPECT_EQ(c.from.use_count(), 3) << c.name;
        }
        // Back to the base type, by copy and by move.
        DependencyPtr up = asLogical;
        if (!c.isLogical) up = asFile;
        EXPECT_EQ(up, c.from) << c.name;
        DependencyPtrOf<DependencyFile> movedFile = asFile;
        DependencyPtr movedUp = std::move(movedFile);
        EXPECT_FALSE(movedFile) << c.name;
        EXPECT_EQ(movedUp.get() != nullptr, !c.isLogical) << c.name;
    }
    EXPECT_EQ(logical.use_count(), 1);
    EXPECT_EQ(file.use_count(), 1);
}

// A pooled dependency gives its slot back only when the last link has gone too: the next one made
// takes the freed slot, never one still read through a link.
TEST(DependencyPtr, PooledSlotIsReusedOnlyAfterTheLastLink) {
    DependencyPtr first = DependencyLogical::create("foo = 1", nullptr);
    Dependency* const slot = first.get();
    DependencyLink link(first);
    first.reset();
    EXPECT_FALSE(link.lock());
    const DependencyPtr whileLinked = DependencyLogical::create("foo = 2", nullptr);
    EXPECT_NE(whileLinked.get(), slot);
    link = DependencyLink();
    const DependencyPtr afterwards = DependencyLogical::create("foo = 3", nullptr);
    EXPECT_EQ(afterwards.get(), slot);
    EXPECT_EQ(to_string(*afterwards), "foo = 3");
}

// Copies, drops and locks from two threads at once leave the counts exact: the object goes once,
// when the last reference of either thread goes.
TEST(DependencyPtr, TwoThreadsCopyDropAndLock) {
    int destroyed = 0;
    DependencyPtr shared = make_dependency<Tracked>("shared", destroyed);
    const DependencyLink link(shared);
    std::atomic<int> ready{0};
    auto work = [&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 200000; ++i) {
            DependencyPtr copy = shared;
            DependencyPtr locked = link.lock();
            DependencyLink more(copy);
            EXPECT_TRUE(locked);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(destroyed, 0);
    shared.reset();
    EXPECT_TRUE(link.expired());
}
