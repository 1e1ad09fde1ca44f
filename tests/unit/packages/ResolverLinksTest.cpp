#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/Dependency.h"
#include "packages/DependencyLogical.h"

// A pooled dependency slot is the object with its counts: one-word links and the relation packed
// with the version keep the whole slot at 48 bytes for the hundreds of thousands a repository holds.
static_assert(sizeof(DependencyLogical) <= 6 * sizeof(void*));

namespace {

std::vector<DependencyPtr> capabilities(std::size_t count) {
    std::vector<DependencyPtr> made;
    for (std::size_t i = 0; i < count; ++i) {
        made.push_back(make_dependency<DependencyLogical>("foo = " + std::to_string(i + 1), nullptr));
    }
    return made;
}

void expect_links(const ResolverLinks& links, const std::vector<DependencyPtr>& wanted, const std::string& label) {
    ASSERT_EQ(links.size(), wanted.size()) << label;
    EXPECT_EQ(links.empty(), wanted.empty()) << label;
    EXPECT_EQ(static_cast<std::size_t>(links.end() - links.begin()), wanted.size()) << label;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(links[i].lock(), wanted[i]) << label << " link " << i;
        EXPECT_EQ(links.begin()[i].lock(), wanted[i]) << label << " link " << i;
    }
}

}  // namespace

// One link is held in place, small rooms come from pools and larger ones from the heap; all keep
// the order, grow by moving the links, and keep their room when cleared.
TEST(ResolverLinks, KeepOrderAndRoomAcrossPooledAndHeapSizes) {
    struct Case {
        std::size_t count;
        bool reserveFirst;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {9, false},
                 {1, true},  {2, true},  {3, true},  {4, true},  {5, true},  {9, true}};
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.count) + (c.reserveFirst ? " reserved" : " grown");
        const std::vector<DependencyPtr> wanted = capabilities(c.count);
        ResolverLinks links;
        expect_links(links, {}, label + " new");
        if (c.reserveFirst) links.reserve(c.count);
        for (const DependencyPtr& capability : wanted) links.emplace_back(capability);
        expect_links(links, wanted, label);

        const ResolverLinks::value_type* kept = links.begin();
        links.clear();
        expect_links(links, {}, label + " cleared");
        links.reserve(c.count);
        for (const DependencyPtr& capability : wanted) links.emplace_back(capability);
        EXPECT_EQ(links.begin(), kept) << label << ": the room survives clear";
        expect_links(links, wanted, label + " refilled");
    }
}

// A single link is held in the word itself: it is a weak reference like any other, and a link
// to nothing still counts as a link.
TEST(ResolverLinks, SingleLinkHeldInPlaceIsWeakAndCounted) {
    DependencyPtr capability = make_dependency<DependencyLogical>("foo = 1", nullptr);
    {
        ResolverLinks links;
        links.emplace_back(capability);
        EXPECT_EQ(reinterpret_cast<const void*>(links.begin()), reinterpret_cast<const void*>(&links));
        expect_links(links, {capability}, "held");
        EXPECT_EQ(capability.use_count(), 1) << "a link must not keep its capability";
        capability.reset();
        EXPECT_TRUE(links[0].expired());
        EXPECT_EQ(links[0].lock(), nullptr);
        // An expired link is still there until it is cleared.
        EXPECT_EQ(links.size(), 1u);
        links.clear();
        EXPECT_TRUE(links.empty());
    }
    const std::vector<DependencyPtr> wanted = capabilities(2);
    ResolverLinks links;
    links.emplace_back(DependencyPtr());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].lock(), nullptr);
    links.emplace_back(wanted[0]);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].lock(), wanted[0]);
    links.release();
    expect_links(links, {}, "released");
    links.emplace_back(wanted[1]);
    expect_links(links, {wanted[1]}, "held again");
}

TEST(ResolverLinks, BlocksGivenBackServeTheNextLinksOfTheirRoom) {
    const std::vector<DependencyPtr> wanted = capabilities(4);
    for (std::size_t room = 2; room <= 4; ++room) {
        const std::vector<DependencyPtr> some(wanted.begin(), wanted.begin() + room);
        const ResolverLinks::value_type* given = nullptr;
        {
            ResolverLinks links;
            links.reserve(room);
            for (const DependencyPtr& capability : some) links.emplace_back(capability);
            given = links.begin();
        }
        ResolverLinks again;
        again.reserve(room);
        EXPECT_EQ(again.begin(), given) << "room " << room;
        expect_links(again, {}, "reused room " + std::to_string(room));
        for (const DependencyPtr& capability : some) again.emplace_back(capability);
        expect_links(again, some, "reused room " + std::to_string(room));
    }
    // Dropped links leave no reference behind.
    for (const DependencyPtr& capability : wanted) EXPECT_EQ(capability.use_count(), 1);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RESOLVER_LINKS_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RESOLVER_LINKS_TEST_ASAN 1
#endif
#ifdef RESOLVER_LINKS_TEST_ASAN
// A block given back to its pool is poisoned, so a stale pointer to links is caught as with the heap.
TEST(ResolverLinks, UseOfLinksGivenBackIsCaught) {
    const DependencyPtr capability = make_dependency<DependencyLogical>("foo = 1", nullptr);
    volatile bool expired = false;
    EXPECT_DEATH(
        {
            const ResolverLinks::value_type* stale = nullptr;
            {
                ResolverLinks links;
                links.emplace_back(capability);
                links.emplace_back(capability);
                stale = links.begin();
            }
            expired = stale->expired();
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            ResolverLinks links;
            links.emplace_back(capability);
            links.emplace_back(capability);
            const ResolverLinks::value_type* stale = links.begin();
            // Growing moves the links to a larger block and gives the old one back.
            links.emplace_back(capability);
            expired = stale->expired();
        },
        "use-after-poison");
    (void)expired;
}
#endif
