// Checks shared by the lint tests of the message catalogs: key order, exact texts and format patterns.
#pragma once

#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <span>
#include <string>
#include <vector>

#include "messages/Messages.h"

namespace catalog_lint {

inline const std::string kUnlocalizedSuffix = "_(non_localized)";

inline std::vector<std::string> keys_in_order(std::span<const CatalogEntry> table) {
    std::vector<std::string> keys;
    for (const auto& entry : table) keys.emplace_back(entry.key);
    return keys;
}

// The map a fill operation leaves when it starts from an empty catalog.
inline catalog_t filled_by(void (*fill)(catalog_t&)) {
    catalog_t catalog;
    fill(catalog);
    return catalog;
}

inline bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

inline std::string argument(int index) { return "<argument " + std::to_string(index + 1) + ">"; }

// Succeeds when `text` is a Boost.Format pattern that takes exactly `count` arguments and shows each of them:
// fewer or more arguments, or a '%' that forms no directive, make the format library throw.
inline ::testing::AssertionResult formats_with_arguments(const std::string& text, int count) {
    std::string shown;
    try {
        boost::format pattern(text);
        for (int i = 0; i < count; ++i) pattern % argument(i);
        shown = pattern.str();
    } catch (const boost::io::format_error& e) {
        return ::testing::AssertionFailure() << "does not format with " << count << " argument(s): " << e.what();
    }
    for (int i = 0; i < count; ++i) {
        if (shown.find(argument(i)) == std::string::npos)
            return ::testing::AssertionFailure() << "does not show argument " << i + 1 << ": " << shown;
    }
    try {
        boost::format pattern(text);
        for (int i = 0; i <= count; ++i) pattern % argument(i);
        (void)pattern.str();
    } catch (const boost::io::too_many_args&) {
        return ::testing::AssertionSuccess();
    } catch (const boost::io::format_error& e) {
        return ::testing::AssertionFailure() << "unexpected format error: " << e.what();
    }
    return ::testing::AssertionFailure() << "accepts more than " << count << " argument(s)";
}

}  // namespace catalog_lint
