#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "packages/DependencyList.h"
#include "packages/DependencyLogical.h"

namespace {

DependencyPtr entry(const std::string& name) { return make_dependency<DependencyLogical>(name, nullptr); }

std::string names(const DependencyList& list) {
    std::string text;
    for (const DependencyPtr& d : list) text += (text.empty() ? "" : " ") + d->getName();
    return text;
}

// One step on a list and on a vector that the list must behave like.
struct Step {
    char action;  // 'p' push a new entry, 'c' push a copy of entry `at`, 'm' push entry `at` moved out,
                  // 'r' reserve `at`, 'e' erase at `at`
    std::size_t at;
};

}  // namespace

TEST(DependencyList, BehavesAsAVectorOfEntries) {
    const std::vector<std::vector<Step>> scripts = {
        {},
        {{'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}},
        {{'r', 3}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'r', 2}},
        {{'p', 0}, {'p', 0}, {'p', 0}, {'e', 0}, {'e', 1}, {'p', 0}, {'e', 0}},
        {{'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'e', 1}, {'e', 2}},
        // A copy of the list's own entry when the list is full and when it has room.
        {{'p', 0}, {'c', 0}, {'c', 1}, {'c', 0}, {'r', 8}, {'c', 2}},
        // Its own entry moved in when the list must grow.
        {{'p', 0}, {'p', 0}, {'m', 0}},
        {{'r', 1}, {'r', 5}, {'p', 0}, {'e', 0}, {'r', 0}},
        // From a pooled block to heap blocks as the list grows past eight entries.
        {{'r', 7},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'p', 0},
         {'c', 8},
         {'e', 0},
         {'r', 40}},
        // Emptied by erasing: the room stays and takes the next entries.
        {{'p', 0}, {'p', 0}, {'e', 0}, {'e', 0}, {'p', 0}, {'p', 0}, {'p', 0}},
        // The largest pooled room, filled, then one more.
        {{'r', 8}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}, {'p', 0}},
    };
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        SCOPED_TRACE(s);
        DependencyList list;
        std::vector<DependencyPtr> model;
        int made = 0;
        for (const Step& step : scripts[s]) {
            switch (step.action) {
                case 'p': {
                    const DependencyPtr d = entry("d" + std::to_string(++made));
                    list.push_back(d);
                    model.push_back(d);
                    break;
                }
                case 'c':
                    list.push_back(list[step.at]);
                    model.push_back(model[step.at]);
                    break;
                case 'm':
                    list.push_back(std::move(list[step.at]));
                    model.push_back(std::move(model[step.at]));
                    break;
                case 'r':
                    list.reserve(step.at);
                    model.reserve(step.at);
                    break;
                case 'e': {
                    auto next = list.erase(list.begin() + static_cast<std::ptrdiff_t>(step.at));
                    auto modelNext = model.erase(model.begin() + static_cast<std::ptrdiff_t>(step.at));
                    EXPECT_EQ(next - list.begin(), modelNext - model.begin());
                    break;
                }
            }
            ASSERT_EQ(list.size(), model.size());
            EXPECT_EQ(list.empty(), model.empty());
            EXPECT_EQ(list.capacity(), model.capacity());
            for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(list[i], model[i]) << i;
        }
    }
}

TEST(DependencyList, EntriesAreSharedUntilTheListGoes) {
    DependencyLink first;
    DependencyLink erased;
    {
        DependencyList list;
        list.push_back(entry("a"));
        list.push_back(entry("b"));
        list.push_back(entry("c"));
        first = list[0];
        erased = list[1];
        list.erase(list.begin() + 1);
        EXPECT_TRUE(erased.expired());
        EXPECT_EQ(names(list), "a c");
        list[1] = entry("z");
        EXPECT_EQ(names(list), "a z");
        EXPECT_EQ(first.use_count(), 1);
    }
    EXPECT_TRUE(first.expired());
}

TEST(DependencyList, HoldsNoBlockUntilItHasRoom) {
    DependencyList list;
    list.reserve(0);
    EXPECT_EQ(list.begin(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(names(list), "");
    list.push_back(entry("a"));
    EXPECT_NE(list.begin(), nullptr);
    EXPECT_EQ(list.end() - list.begin(), 1);
    EXPECT_EQ(list.capacity(), 1u);
}

TEST(DependencyList, RefusesMoreEntriesThanItsHeadCounts) {
    const std::size_t tooMany[] = {std::size_t{std::numeric_limits<std::uint32_t>::max()},
                                   std::size_t{std::numeric_limits<std::uint32_t>::max()} + 2,
                                   std::numeric_limits<std::size_t>::max()};
    for (std::size_t wanted : tooMany) {
        SCOPED_TRACE(wanted);
        DependencyList list;
        list.push_back(entry("a"));
        EXPECT_THROW(list.reserve(wanted), std::length_error);
        EXPECT_EQ(names(list), "a");
        EXPECT_EQ(list.capacity(), 1u);
    }
}
