#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "packages/ChainedIndex.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/ProvidersIndex.h"
#include "packages/Repository.h"

namespace {

// The chained table the flat index replaces: its order is the one to keep.
using ChainedProviders =
    ChainedIndex<DependencyPtr, DependencyPtr, Repository::DependencyKeyHash, Repository::DependencySameKey>;

class DerivedLogical : public DependencyLogical {
public:
    using DependencyLogical::DependencyLogical;
};

// One entry per character: a lower-case letter is a logical dependency of that name, an upper-case
// one the file /lib/<letter> (another key than the name), a digit a logical dependency of a derived
// class named by the letter that many places after 'a' ('0' is "a").
DependencyPtr entry_for(char c) {
    if (c >= 'a' && c <= 'z') return DependencyLogical::create(std::string(1, c), nullptr);
    if (c >= 'A' && c <= 'Z') {
        const std::string path = "/lib/" + std::string(1, static_cast<char>(c - 'A' + 'a'));
        return DependencyPtr(new DependencyFile(path, 040755, "", nullptr));
    }
    return make_dependency<DerivedLogical>(std::string(1, static_cast<char>('a' + (c - '0'))), nullptr);
}

// A fixed mixture of the keys, the first ones far more often than the last.
std::string mixed_keys(std::size_t count, const std::string& keys) {
    std::string result;
    std::uint32_t state = 12345;
    auto pick = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % keys.size();
    };
    for (std::size_t i = 0; i < count; ++i) result += keys[std::min(pick(), pick())];
    return result;
}

// Records which entry a lookup compared it with.
class RecordingDependency : public DependencyLogical {
public:
    using DependencyLogical::DependencyLogical;
    using DependencyLogical::sameKey;
    bool sameKey(const Dependency* other) const override {
        comparedWith.push_back(other);
        return DependencyLogical::sameKey(other);
    }
    mutable std::vector<const Dependency*> comparedWith;
};

}  // namespace

TEST(ProvidersIndexOrder, HandsOutEachKeysEntriesInTheChainedTablesOrderAcrossGrowthsAndRebuilds) {
    struct Case {
        const char* name;
        std::size_t hint;
        // Whether the build is told the entry count in advance (else its table grows on the way).
        bool sized;
        // The entries of each build in turn, one character each.
        std::vector<std::string> builds;
    };
    const Case cases[] = {
        {"no growth", 100, true, {"abaacaba"}},
        {"files and logical entries keep apart", 100, true, {"aAAbaBAa"}},
        {"derived dependencies share the name's key", 100, true, {"a0a00b1b"}},
        {"a derived dependency first of its name", 100, true, {"0a1b0Ab"}},
        {"one growth on the way", 5, true, {"aabacaabbc"}},
        {"growths on a later build", 5, true, {"aab", mixed_keys(60, "abcAB0"), "abba"}},
        {"many growths", 5, false, {mixed_keys(700, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789")}},
        {"table grows beyond the count given", 1000, false, {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
        {"empty build after entries", 100, true, {"abab", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainedProviders oracle(c.hint);
        ProvidersIndex index(c.hint);
        for (const std::string& build : c.builds) {
            std::vector<DependencyPtr> entries;
            for (char ch : build) entries.push_back(entry_for(ch));
            oracle.clear();
            for (const DependencyPtr& e : entries) oracle.insert(e, e);
            index.build(c.sized ? entries.size() : 0, [&](auto add) {
                for (const DependencyPtr& e : entries) add(e);
            });
            EXPECT_EQ(index.size(), entries.size());
            EXPECT_EQ(index.bucketCount(), oracle.bucketCount());
            for (const DependencyPtr& e : entries) {
                EXPECT_EQ(index.find(*e), oracle.find(e)) << to_string(*e);
            }
            for (const DependencyPtr& absent : {DependencyLogical::create("absent", nullptr),
                                                DependencyPtr(new DependencyFile("/lib/absent", 040755, "", nullptr))})
                EXPECT_TRUE(index.find(*absent).empty());
        }
    }
}

TEST(ProvidersIndexOrder, VisitGoesInFindsOrderAndStopsWhenAsked) {
    std::vector<DependencyPtr> entries;
    for (char ch : std::string("abaaab")) entries.push_back(entry_for(ch));
    ProvidersIndex index(100);
    index.build(entries.size(), [&](auto add) {
        for (const DependencyPtr& e : entries) add(e);
    });
    std::vector<DependencyPtr> seen;
    index.visit(*entries[0], [&](const DependencyPtr& e) {
        seen.push_back(e);
        return true;
    });
    EXPECT_EQ(seen, index.find(*entries[0]));
    EXPECT_EQ(seen.size(), 4u);
    seen.clear();
    index.visit(*entries[0], [&](const DependencyPtr& e) {
        seen.push_back(e);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<DependencyPtr>{entries[0], entries[4]}));
}

TEST(ProvidersIndexOrder, AFailedBuildLeavesTheIndexEmptyAndTheNextBuildComplete) {
    std::vector<DependencyPtr> entries;
    for (char ch : std::string("abab")) entries.push_back(entry_for(ch));
    ProvidersIndex index(100);
    auto all = [&](auto add) {
        for (const DependencyPtr& e : entries) add(e);
    };
    index.build(entries.size(), all);
    EXPECT_THROW(index.build(entries.size(),
                             [&](auto add) {
                                 add(entries[0]);
                                 throw std::runtime_error("stop");
                             }),
                 std::runtime_error);
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.find(*entries[0]).empty());
    // The entries taken before the failure are let go.
    EXPECT_EQ(entries[0].use_count(), 1);
    index.build(entries.size(), all);
    EXPECT_EQ(index.find(*entries[1]), (std::vector<DependencyPtr>{entries[1], entries[3]}));
}

TEST(ProvidersIndexOrder, LookupsCompareWithTheKeysFirstEntryWhereverGrowthsPutIt) {
    // Hint 5: the sixth entry grows the table once, which moves the first "a" to the end of its run.
    for (const std::string& build : {std::string("aab"), std::string("aabbbba")}) {
        SCOPED_TRACE(build);
        std::vector<DependencyPtr> entries;
        for (char ch : build) entries.push_back(entry_for(ch));
        ProvidersIndex index(5);
        index.build(entries.size(), [&](auto add) {
            for (const DependencyPtr& e : entries) add(e);
        });
        RecordingDependency lookup("a", nullptr);
        EXPECT_EQ(index.find(lookup).size(), static_cast<std::size_t>(std::count(build.begin(), build.end(), 'a')));
        EXPECT_EQ(lookup.comparedWith, (std::vector<const Dependency*>{entries[0].get()}));
    }
}
