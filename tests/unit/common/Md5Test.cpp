/*
 * Checks MD5 digests obtained from a file path, an open stdio stream and an in-memory context.
 * Published digests first pin down both the file functions and the one_shot helper, which then
 * serves as the reference for generated content that has no published digest. The failure tests
 * require a null pointer or empty string instead of a digest, with errno still telling the cause.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/md5.h"

namespace {
class Md5Files : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/md5test.XXXXXX";
        // mkdtemp replaces the X's in place, so the template has to be a writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string dir;
};

std::string one_shot(const std::string& content) {
    Md5Context context;
    context.update(content.data(), content.size());
    // Room for 32 hex digits and the terminating zero.
    char text[33];
    return context.finishText(text);
}

std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    // Yields 7, 138, 18, ... and repeats only after 251 bytes, a length that fits no power-of-two
    // block, so a skipped or repeated block changes the content.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
    return s;
}
}  // namespace

TEST_F(Md5Files, DigestsMatchTheRfcTestSuite) {
    struct Case {
        std::string content;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::string path = write("f" + std::to_string(n++), c.content);
        char buffer[33];
        // The filler leaves no zero byte behind, so a digest written without its terminator fails
        // the string comparison.
        std::memset(buffer, 'x', sizeof buffer);
        // Compares addresses: the result must be the caller's own buffer.
        EXPECT_EQ(md5_file(path, buffer), buffer);
        EXPECT_STREQ(buffer, c.digest);
        EXPECT_EQ(get_file_md5(path), c.digest);
        EXPECT_EQ(one_shot(c.content), c.digest);
    }
}

TEST_F(Md5Files, FilesAroundTheReadBlockSizeDigestLikeOneShot) {
    // One byte below, at and above 8192, then exactly two blocks, then two blocks and a 3616-byte
    // rest.
    for (std::size_t size : {8191u, 8192u, 8193u, 16384u, 20000u}) {
        SCOPED_TRACE(size);
        std::string content = pattern(size);
        std::string path = write("block", content);
        EXPECT_EQ(get_file_md5(path), one_shot(content));
    }
}

TEST(Md5, PiecewiseUpdatesEqualOneShot) {
    std::string content = pattern(1000);
    Md5Context context;
    // Pieces of 1, 3, 7, 15, ... bytes start at 0, 1, 4, 11, 26, 57, ...; the one from 57 to 120
    // straddles a 64-byte MD5 block. The last is cut from 511 to 498 bytes.
    for (std::size_t at = 0, step = 1; at < content.size(); at += step, step = step * 2 + 1)
        context.update(content.data() + at, std::min(step, content.size() - at));
    // An empty update, even with a null pointer, must leave the digest unchanged.
    context.update(nullptr, 0);
    char text[33];
    EXPECT_EQ(std::string(context.finishText(text)), one_shot(content));
}

TEST_F(Md5Files, WithoutABufferTheCallerGetsAnAllocatedOne) {
    std::string path = write("abc", "abc");
    char* text = md5_file(path, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
    free(text);
}

TEST_F(Md5Files, UnopenableOrUnreadablePathGivesNoDigest) {
    char buffer[33];
    std::string missing = dir + "/missing";
    errno = 0;
    EXPECT_EQ(md5_file(missing, buffer), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(get_file_md5(missing), "");
    // A directory opens but cannot be read: that is no digest of an empty file.
    errno = 0;
    EXPECT_EQ(md5_file(dir, buffer), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(get_file_md5(dir), "");
    EXPECT_EQ(md5_file(dir, nullptr), nullptr);
}

namespace {
// A stream that yields some bytes and then fails, like a disk error in the middle of a file.
struct FailingSource {
    std::size_t left;
};

// Hands out the remaining bytes, then reports an error with -1; returning 0 would mean a normal
// end of file.
ssize_t failing_read(void* cookie, char* buf, size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->left == 0) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min(size, source->left);
    std::memset(buf, 'z', n);
    source->left -= n;
    return static_cast<ssize_t>(n);
}
}  // namespace

TEST(Md5, ReadErrorInTheMiddleGivesNoDigest) {
    FailingSource source{10000};
    cookie_io_functions_t io{};
    io.read = failing_read;
    FILE* stream = fopencookie(&source, "r", io);
    ASSERT_NE(stream, nullptr);
    char buffer[33];
    errno = 0;
    EXPECT_EQ(md5_stream(stream, buffer), nullptr);
    EXPECT_EQ(errno, EIO);
    // All 10000 bytes were consumed, so the error came after data had been read.
    EXPECT_EQ(source.left, 0u);
    // The stream is still the caller's to close after md5_stream fails.
    fclose(stream);
}
