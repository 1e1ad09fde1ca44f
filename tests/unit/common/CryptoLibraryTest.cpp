// libcrypto opened on the first call rather than at the start: a fresh process has not loaded it,
// its calls work through the library opened then, and without the library they fail as libcrypto
// reports failure (never a crash, never a made-up success).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "common/Digest.h"
#include "common/FreshProcess.h"
#include "common/LazyLibrary.h"
#include "common/error.h"
#include "common/md5.h"

namespace {

bool library_loaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

std::string hex(const unsigned char* bytes, unsigned size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string digest(const EVP_MD* type, const std::string& text) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return "no context";
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    const bool done = EVP_DigestInit_ex(context, type, nullptr) == 1 &&
                      EVP_DigestUpdate(context, text.data(), text.size()) == 1 &&
                      EVP_DigestFinal_ex(context, bytes, &size) == 1;
    EVP_MD_CTX_free(context);
    return done ? hex(bytes, size) : "failed";
}

// Runs only in the fresh process that CryptoLibrary.OpenedOnTheFirstCall starts.
TEST(CryptoLibraryFresh, WorksThroughTheLibraryOpenedOnTheFirstCall) {
    if (!in_fresh_process()) GTEST_SKIP() << "runs in a fresh process";
    ASSERT_FALSE(library_loaded("libcrypto.so.3")) << "libcrypto was loaded at the start";

    struct Case {
        const char* what;
        const EVP_MD* (*type)();
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"MD5 of nothing", EVP_md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"MD5 of abc", EVP_md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"SHA-256 of abc", EVP_sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const Case& c : cases) EXPECT_EQ(digest(c.type(), c.text), c.expected) << c.what;
    EXPECT_TRUE(library_loaded("libcrypto.so.3"));

    // RFC 4231, test case 2.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned mac_size = 0;
    const std::string data = "what do ya want for nothing?";
    ASSERT_NE(
        HMAC(EVP_sha256(), "Jefe", 4, reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &mac_size),
        nullptr);
    EXPECT_EQ(hex(mac, mac_size), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    unsigned char encoded[8] = {};
    EXPECT_EQ(EVP_EncodeBlock(encoded, reinterpret_cast<const unsigned char*>("abc"), 3), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(encoded), "YWJj");
    EXPECT_EQ(CRYPTO_memcmp("same", "same", 4), 0);
    EXPECT_NE(CRYPTO_memcmp("same", "sane", 4), 0);
    unsigned char random[16] = {};
    EXPECT_EQ(RAND_bytes(random, sizeof random), 1);
}

// Runs only in the fresh process that CryptoLibrary.FailsWithoutTheLibrary starts, where
// libcrypto cannot be loaded.
TEST(CryptoLibraryMissing, CallsFailAsLibcryptoReportsFailure) {
    if (!in_fresh_process()) GTEST_SKIP() << "runs in a fresh process";
    ASSERT_EQ(::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL), nullptr) << "libcrypto was not hidden";

    EXPECT_EQ(EVP_MD_CTX_new(), nullptr);
    EXPECT_EQ(EVP_md5(), nullptr);
    EXPECT_EQ(EVP_sha256(), nullptr);
    EXPECT_EQ(EVP_DigestInit_ex(nullptr, nullptr, nullptr), 0);
    EVP_MD_CTX_free(nullptr);
    unsigned char random[16] = {};
    EXPECT_EQ(RAND_bytes(random, sizeof random), 0);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned mac_size = 0;
    EXPECT_EQ(HMAC(EVP_sha256(), "k", 1, reinterpret_cast<const unsigned char*>("d"), 1, mac, &mac_size), nullptr);
    // A secret compared without the library never matches.
    EXPECT_NE(CRYPTO_memcmp("same", "same", 4), 0);
    // The encoder cannot report failure: an empty text would be taken for the encoding.
    unsigned char encoded[8] = {};
    EXPECT_THROW(EVP_EncodeBlock(encoded, reinterpret_cast<const unsigned char*>("abc"), 3), std::runtime_error);
    // Secrets are still wiped.
    char secret[] = "secret";
    OPENSSL_cleanse(secret, sizeof secret);
    EXPECT_EQ(std::string(secret, sizeof secret), std::string(sizeof secret, '\0'));
    // The digests' users report it, naming the library, instead of digesting nothing or blaming
    // the memory.
    const std::function<void()> digests[] = {
        [] { Md5Context(); },
        [] { get_file_md5("/proc/self/exe"); },
        [] { digest::of_text(digest::Algorithm::sha256, "abc"); },
    };
    for (const auto& run : digests) {
        try {
            run();
            ADD_FAILURE() << "a digest without libcrypto";
        } catch (const error& e) {
            EXPECT_NE(e.getText().find("libcrypto.so.3"), std::string::npos) << e.getText();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not an error naming the library: " << e.what();
        }
    }
}

TEST(CryptoLibrary, OpenedOnTheFirstCall) {
    if (in_fresh_process()) GTEST_SKIP();
    EXPECT_FRESH_PROCESS_PASSED(run_in_fresh_process("CryptoLibraryFresh.*"));
}

TEST(CryptoLibrary, FailsWithoutTheLibrary) {
    if (in_fresh_process()) GTEST_SKIP();
    EXPECT_FRESH_PROCESS_PASSED(run_in_fresh_process("CryptoLibraryMissing.*", {"libcrypto.so.3"}));
}

// The forwarding itself, on a library that no system has.
extern "C" int setwright_missing_function(int value);
constinit LazyLibrary missing_library("libsetwright-missing-test.so.0", "setwright-missing-test");
extern "C" LAZY_FORWARD(missing_library, -7, int, setwright_missing_function, (int value), (value))

    TEST(LazyLibrary, AMissingLibraryGivesTheFailureValue) {
    EXPECT_EQ(missing_library.find("setwright_missing_function"), nullptr);
    EXPECT_EQ(setwright_missing_function(1), -7);
}

}  // namespace
