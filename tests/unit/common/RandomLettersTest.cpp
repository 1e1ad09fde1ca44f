#include <gtest/gtest.h>

#include <string>

#include "common/RandomLetters.h"
#include "common/error.h"

namespace {

// Counting bytes from 200 on: those from 234 up would bias the letters towards the start of the
// alphabet and must be skipped; letters short after a call are drawn from the next.
TEST(RandomLetters, BytesAboveTheLastWholeAlphabetAreSkipped) {
    unsigned next = 200;
    const RandomFill counting = [&](unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(next++);
    };
    // 200..233 give 34 letters, 234..255 none, 0..15 the last 16.
    const std::string letters = random_letters(50, counting);
    std::string expected;
    for (unsigned b = 200; b < 234; ++b) expected += static_cast<char>('a' + b % 26);
    for (unsigned b = 0; b < 16; ++b) expected += static_cast<char>('a' + b);
    EXPECT_EQ(letters, expected);
}

TEST(RandomLetters, TheSystemGeneratorGivesTheLettersAskedFor) {
    const std::string a = random_letters(32);
    ASSERT_EQ(a.size(), 32u);
    for (char c : a) EXPECT_TRUE(c >= 'a' && c <= 'z') << a;
    EXPECT_NE(a, random_letters(32));
}

TEST(RandomLetters, AGeneratorThatFailsIsNoLetters) {
    const RandomFill failing = [](unsigned char*, std::size_t) { throw error(4, 1, 1, 2); };
    EXPECT_THROW(random_letters(20, failing), error);
}

}  // namespace
