#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/MoveAside.h"
#include "common/error.h"

namespace fs = std::filesystem;

namespace {

error unexpected(int err) {
    error e(4, 1, 1, 2);
    e << "errno " << err;
    return e;
}

// Whatever stands at the path goes aside whole, under a fresh name beside it, and never over
// something else; a path with nothing at it is left as it is.
TEST(MoveAside, WhatStandsAtThePathGoesAsideWhole) {
    const fs::path dir = fs::temp_directory_path() / ("move-aside-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "planted");
    std::ofstream(dir / "planted" / "content") << "kept";
    const std::string path = (dir / "planted").string();

    const std::string first = fileops::move_aside(path, unexpected);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(0u, first.rfind(path + ".aside-", 0)) << first;
    EXPECT_FALSE(fs::exists(path));
    std::ifstream kept(fs::path(first) / "content");
    std::string text;
    kept >> text;
    EXPECT_EQ("kept", text);

    fs::create_symlink(first, path);
    const std::string second = fileops::move_aside(path, unexpected);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_symlink(second));
    EXPECT_TRUE(fs::is_directory(first)) << "the earlier one stays";

    EXPECT_EQ("", fileops::move_aside(path, unexpected));
    fs::remove_all(dir);
}

}  // namespace
