/*
 * Pins down string interning: equal texts lead to one pointer, that pointer stays valid while the
 * table grows and after the pool is gone, and a small number, the place, can stand for a text.
 * Static calls such as intern need no pool object, while the tests that count texts or slots build
 * a pool of their own, so that texts interned elsewhere cannot change the numbers. The hash
 * arithmetic and the list of table sizes are checked directly, because lookups and growth are
 * built on such values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "packages/StringPool.h"

TEST(StringPool, EqualTextsShareOnePointerAndOthersDoNot) {
    const std::string built = std::string("lib") + "foo";
    EXPECT_EQ(StringPool::intern("libfoo"), StringPool::intern(built));
    EXPECT_EQ(StringPool::intern(built.c_str()), StringPool::intern(std::string("libfoo")));
    // Texts are compared exactly: a change of case or a trailing space makes another text.
    EXPECT_NE(StringPool::intern("libfoo"), StringPool::intern("LibFoo"));
    EXPECT_NE(StringPool::intern("libfoo"), StringPool::intern("libfoo "));
    EXPECT_STREQ(StringPool::intern("libfoo"), "libfoo");
    // The interned copy does not depend on the caller's buffer.
    char buffer[] = "scratch";
    const char* kept = StringPool::intern(buffer);
    std::strcpy(buffer, "changed");
    EXPECT_STREQ(kept, "scratch");
}

TEST(StringPool, EmptyTextIsOneFixedEmptyString) {
    const char* empty = StringPool::intern("");
    EXPECT_EQ(empty, StringPool::intern(std::string()));
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(StringPool::hashText(""), 0u);
}

// Each step multiplies the hash so far by 5 and adds the next byte, modulo 2^32: "ab" gives 5 * 97
// + 98 = 583 and "abc" gives 5 * 583 + 99 = 3014. The byte 0x80 counts as -128 and wraps to
// 4294967168. Whether plain char is signed depends on the platform, so the expected values fix the
// signed reading.
TEST(StringPool, HashTakesBytesAsSignedValues) {
    struct Case {
        const char* text;
        std::uint32_t hash;
    } cases[] = {
        {"a", 97u},
        {"ab", 5u * 97u + 98u},
        {"abc", 25u * 97u + 5u * 98u + 99u},
        {"\x80", static_cast<std::uint32_t>(-128)},
        {"a\xff", 5u * 97u + static_cast<std::uint32_t>(-1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringPool::hashText(c.text), c.hash);
    }
    // Texts with such bytes are interned like any other.
    EXPECT_EQ(StringPool::intern("caf\xc3\xa9"), StringPool::intern("caf\xc3\xa9"));
}

TEST(StringPool, TableGrowsPastSevenEighthsAndKeepsEveryText) {
    StringPool pool;
    EXPECT_EQ(pool.slotCount(), 256u);
    std::vector<const char*> kept;
    // 224 is seven eighths of 256: the table is filled right up to its limit, and the next new
    // text, the 225th, doubles it to 512 slots.
    for (int i = 0; i < 224; ++i) kept.push_back(pool.add(("name-" + std::to_string(i)).c_str()));
    EXPECT_EQ(pool.size(), 224u);
    EXPECT_EQ(pool.slotCount(), 256u);
    // A text already present adds nothing and never grows the table.
    EXPECT_EQ(pool.add("name-0"), kept[0]);
    EXPECT_EQ(pool.slotCount(), 256u);

    pool.add("one more");
    EXPECT_EQ(pool.size(), 225u);
    EXPECT_EQ(pool.slotCount(), 512u);
    // Growing may rearrange the slots but not the texts: pointers handed out earlier must still be
    // the ones found, and looking them up must add nothing.
    for (int i = 0; i < 224; ++i) {
        EXPECT_EQ(pool.add(("name-" + std::to_string(i)).c_str()), kept[i]) << i;
        EXPECT_EQ(std::string(kept[i]), "name-" + std::to_string(i));
    }
    EXPECT_EQ(pool.size(), 225u);
}

// The collisions are asserted first, because with another hash function the rest would pass
// without testing texts that share a hash.
TEST(StringPool, TextsOfEqualHashStayApart) {
    // Pairs with equal table hashes, and (5 * 97 + 70 = 5 * 98 + 65) equal name hashes.
    ASSERT_EQ(hash_bytes("lib122636", 9), hash_bytes("lib156614", 9));
    ASSERT_EQ(hash_bytes("lib19748", 8), hash_bytes("lib197115", 9));
    ASSERT_EQ(StringPool::hashText("aF"), StringPool::hashText("bA"));
    const char* texts[] = {"lib122636", "lib156614", "lib19748", "lib197115", "aF", "bA"};
    StringPool pool;
    std::vector<const char*> kept;
    for (const char* t : texts) kept.push_back(pool.add(t));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_STREQ(kept[i], texts[i]);
        EXPECT_EQ(pool.add(texts[i]), kept[i]);
        EXPECT_EQ(pool.add(std::string_view(texts[i])), kept[i]);
    }
    EXPECT_EQ(pool.size(), 6u);
    // A shorter view of a kept text is another text.
    EXPECT_NE(pool.add(std::string_view("lib1226369", 8)), kept[0]);
    EXPECT_EQ(pool.size(), 7u);
}

TEST(StringPool, ViewsReadUpToTheirEndOrTheirFirstNul) {
    // The explicit length keeps the NUL and what follows it inside the string; interning still
    // stops at the NUL, after 6 bytes.
    const std::string withNul("libfoo\0bar", 10);
    const char* plain = StringPool::intern("libfoo");
    // A view need not end in a NUL: the first one is followed by "bar" in memory. The
    // default-constructed view has a null data pointer and counts as the empty text.
    struct Case {
        std::string_view text;
        const char* same;
    } cases[] = {
        {std::string_view("libfoobar").substr(0, 6), plain},
        {withNul, plain},
        {std::string_view(), StringPool::intern("")},
        {std::string_view("xlibfoo").substr(1), plain},
        {std::string_view("libfo"), StringPool::intern("libfo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(StringPool::intern(c.text), c.same);
    }
    EXPECT_NE(StringPool::intern("libfo"), plain);
    EXPECT_EQ(StringPool::intern(withNul), plain);
}

TEST(StringPool, TextsLongerThanAChunkAreStoredWhole) {
    StringPool pool;
    const std::string huge(100000, 'x');
    const std::string chunkSized(65535, 'y');  // with its NUL exactly one chunk
    // Short texts go in before and after the long ones, to show that storing a long text damages
    // neither its neighbours nor later additions.
    const char* a = pool.add("before");
    const char* h = pool.add(huge.c_str());
    const char* c = pool.add(chunkSized.c_str());
    const char* b = pool.add("after");
    EXPECT_EQ(std::string(h), huge);
    EXPECT_EQ(std::string(c), chunkSized);
    EXPECT_STREQ(a, "before");
    EXPECT_STREQ(b, "after");
    EXPECT_EQ(pool.add(huge.c_str()), h);
    EXPECT_EQ(pool.add(chunkSized.c_str()), c);
}

TEST(StringPool, TextsOutliveTheirPool) {
    const char* text = nullptr;
    {
        StringPool pool;
        text = pool.add("still here");
    }
    EXPECT_STREQ(text, "still here");
}

// A place names a text for the whole process, whichever pool made it: two pools filling several
// chunks each, and a text too long for a chunk, all read back through their places.
TEST(StringPool, PlacesOfEveryPoolReadBackTheirTexts) {
    // Place 0 belongs to no text and reads back as null, which is why the loop below insists that
    // every place handed out differs from 0.
    EXPECT_EQ(StringPool::text(0), nullptr);
    EXPECT_EQ(StringPool::text(StringPool::internPlace("libfoo")), StringPool::intern("libfoo"));
    EXPECT_EQ(StringPool::internPlace(std::string_view("libfoo\0x", 8)), StringPool::internPlace("libfoo"));

    StringPool first, second;
    const std::string padding(60, '-');
    struct Kept {
        std::uint32_t place;
        const char* text;
        std::string content;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < 3000; ++i) {
        for (StringPool* pool : {&first, &second}) {
            // The letter keeps the texts of the two pools apart. With its NUL each text takes 63
            // to 66 bytes, so 3000 of them come to about 197000 bytes per pool.
            std::string content = std::to_string(i) + (pool == &first ? "a" : "b") + padding;
            const std::uint32_t place = pool->addPlace(content);
            // Members in a braced list are evaluated from left to right, so content is moved from
            // only after add has read it.
            kept.push_back({place, pool->add(content), std::move(content)});
        }
    }
    const std::string huge(70000, 'h');
    kept.push_back({second.addPlace(huge), second.add(huge), huge});
    for (const Kept& k : kept) {
        ASSERT_NE(k.place, 0u);
        ASSERT_EQ(StringPool::text(k.place), k.text) << k.content;
        ASSERT_EQ(std::string(k.text), k.content);
    }
}

// The result is the first prime of the list that is not below the wanted size: 193 is too small
// for 194, so 389 follows. Past the end of the list the last prime is returned, which is then
// smaller than what was asked for.
TEST(StringPool, TableSizesComeFromTheClassicPrimeList) {
    struct Case {
        std::size_t wanted, size;
    } cases[] = {{0, 5},
                 {5, 5},
                 {6, 53},
                 {100, 193},
                 {194, 389},
                 {390, 769},
                 {262144, 393241},
                 {4294967291ul, 4294967291ul},
                 {4294967292ul, 4294967291ul}};
    for (const auto& c : cases) EXPECT_EQ(next_table_prime(c.wanted), c.size) << c.wanted;
}
