/*
 * Checks the digest functions on short texts with known results and on files in a temporary
 * directory. Type names from an index are first turned into an algorithm, which then digests
 * "abc". The text results vouch for the file results, since a file must give the digest of its
 * content held in memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "common/Digest.h"

namespace {

using digest::Algorithm;

// The checksum types of yum's index, with the digests of "abc" that the standards give.
TEST(Digest, ChecksumTypesOfTheIndexGiveTheirStandardDigests) {
    const struct {
        const char* name;
        const char* abc;
    } cases[] = {
        {"md5", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha224", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha384", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"sha512",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce"
         "80e"
         "2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases) {
        const auto algorithm = digest::algorithm_named(c.name);
        // An unknown name yields an empty result, so this must stop the test before the
        // dereference below.
        ASSERT_TRUE(algorithm) << c.name;
        EXPECT_EQ(c.abc, digest::of_text(*algorithm, "abc")) << c.name;
    }
    // Indexes write the type in either case.
    for (const auto& [name, algorithm] :
         {std::pair<const char*, digest::Algorithm>{"SHA256", digest::Algorithm::sha256},
          {"Sha1", digest::Algorithm::sha1},
          {"MD5", digest::Algorithm::md5}})
        EXPECT_EQ(algorithm, digest::algorithm_named(name)) << name;
    // Only whole names count: "sha2566" begins with a known name and must still be refused.
    for (const char* unknown : {"", "SHA-256", "crc32", "sha3-256", "sha2566"})
        EXPECT_FALSE(digest::algorithm_named(unknown)) << unknown;
}

TEST(Digest, FilesAreDigestedWholeOrNotAtAll) {
    char name[] = "/tmp/setwright-digest-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(name));
    const std::string dir = name;
    // Larger than one read, so that the pieces are joined.
    std::string content(200000, '\0');
    // The i / 251 term breaks the 256-byte period of i * 7: byte 0 is 0 but byte 256 is 1. Pieces
    // joined in the wrong order would therefore change the digest.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(dir + "/f", std::ios::binary) << content;

    EXPECT_EQ(digest::of_text(Algorithm::sha256, content), digest::of_file(Algorithm::sha256, dir + "/f"));
    // Cleared so that the ENOENT below can only come from this call.
    errno = 0;
    EXPECT_FALSE(digest::of_file(Algorithm::sha256, dir + "/missing"));
    EXPECT_EQ(ENOENT, errno);
    // A directory opens but cannot be read.
    EXPECT_FALSE(digest::of_file(Algorithm::md5, dir));
    std::filesystem::remove_all(dir);
}

}  // namespace
