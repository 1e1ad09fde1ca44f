/*
 * Covers the import of repository signing keys on both package systems. The host vendor selects
 * the manager: for APT, armoured key text is decoded into binary packets and added to a separate
 * keyring file; for Yum, rpm is called to list, remove and import keys. The parsing steps are
 * tested directly on text. The last test replaces rpm inside a private namespace, holds it at a
 * named pipe and requests a stop meanwhile, to show that a running key call is allowed to finish
 * before the interruption takes effect.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "FifoGate.h"
#include "Polling.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/Opsys.h"
#include "common/PackageToolCall.h"
#include "common/RunState.h"
#include "common/error.h"
#include "sources/GpgKeyManager.h"

namespace {

// The outcome of choosing a manager, reduced to a value that a table can hold.
enum class Chosen { Apt, Yum, Refused };

// Tells the manager's concrete type by dynamic_cast. A refusal also has its message and error
// codes checked here, so each refused vendor in the table covers them. A manager of some other
// type marks the test as failed before Refused is returned.
Chosen choose(const std::string& vendor) {
    try {
        const auto manager = GpgKeyManager::create(Opsys("Linux", vendor, "1", "x86_64", ""));
        if (dynamic_cast<AptGpgKeyManager*>(manager.get())) return Chosen::Apt;
        if (dynamic_cast<YumGpgKeyManager*>(manager.get())) return Chosen::Yum;
        ADD_FAILURE() << "unknown manager for " << vendor;
    } catch (const error& e) {
        EXPECT_EQ("GpgKeyManager is not implemented for current OS", e.lines.back());
        EXPECT_EQ(1, e.e_class);
        EXPECT_EQ(1, e.e_rep);
        EXPECT_EQ(1, e.e_sys);
        EXPECT_EQ(3, e.e_supp);
        return Chosen::Refused;
    }
    return Chosen::Refused;
}

TEST(GpgKeyManager, HostVendorChoosesThePackageToolThatImports) {
    const struct {
        const char* vendor;
        Chosen chosen;
    } cases[] = {
        {"Debian", Chosen::Apt},     {"Ubuntu", Chosen::Apt},  {"CentOS", Chosen::Yum},    {"RedHat", Chosen::Yum},
        {"CloudLinux", Chosen::Yum}, {"KXLinux", Chosen::Yum}, {"Apple", Chosen::Refused}, {"", Chosen::Refused},
    };
    for (const auto& c : cases) EXPECT_EQ(c.chosen, choose(c.vendor)) << c.vendor;
}

// Each line of the query is a package name, a blank and a summary. The name is selected when the
// summary equals one of the two known forms for an earlier identity: "gpg(identity)" or "identity
// public key". Text before or after it prevents a match, and the names keep the order of the
// output. A last line without a newline still counts, as the gpg-pubkey-h8-8 case shows.
TEST(GpgKeyManager, EarlierProductKeysAreFoundByTheirSummaryInQueryOrder) {
    const std::string first = std::string("gpg(") + YumGpgKeyManager::EARLIER_KEY_IDENTITIES[0] + ")";
    const std::string second = std::string("gpg(") + YumGpgKeyManager::EARLIER_KEY_IDENTITIES[1] + ")";
    const std::string newer = std::string(YumGpgKeyManager::EARLIER_KEY_IDENTITIES[1]) + " public key";
    const struct {
        const char* what;
        std::string output;
        std::vector<std::string> names;
    } cases[] = {
        {"no product key", "gpg-pubkey-1-2 gpg(Other <o@example.org>)\n", {}},
        {"two of the first and one of the second",
         "gpg-pubkey-a1-1 " + first + "\ngpg-pubkey-b2-2 gpg(Other <o@example.org>)\ngpg-pubkey-c3-3 " + second +
             "\ngpg-pubkey-d4-4 " + first + "\n",
         {"gpg-pubkey-a1-1", "gpg-pubkey-c3-3", "gpg-pubkey-d4-4"}},
        {"summary must match whole", "gpg-pubkey-e5-5 " + first + " extra\ngpg-pubkey-f6-6 x" + second + "\n", {}},
        {"line without blank skipped", "gpg-pubkey-g7-7\ngpg-pubkey-h8-8 " + second, {"gpg-pubkey-h8-8"}},
        {"summary of newer rpm", "gpg-pubkey-i9-9 " + newer + "\n", {"gpg-pubkey-i9-9"}},
        {"identity alone is no summary",
         "gpg-pubkey-j1-1 " + std::string(YumGpgKeyManager::EARLIER_KEY_IDENTITIES[0]),
         {}},
        {"empty output", "", {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.output);
        EXPECT_EQ(c.names, YumGpgKeyManager::selectEarlierKeys(in)) << c.what;
    }
}

TEST(GpgKeyManager, QueryLineWithoutSummaryIsLoggedAsSkipped) {
    Log::resetForTests();
    // Keeps the message off the console while the file level lets it into the pending text, where
    // the test can read it.
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    std::istringstream in("gpg-pubkey-g7-7\n");
    YumGpgKeyManager::selectEarlierKeys(in);
    // Taken before the reset, which would discard the pending text.
    const std::string logged = Log::pending.str();
    Log::resetForTests();
    EXPECT_NE(std::string::npos, logged.find("Unable to find whitespace delimeter in line: gpg-pubkey-g7-7")) << logged;
}

// Wraps a base64 body as an armoured key: begin line, one header, an empty line, the body, an
// optional checksum line starting with '=', and the end line.
std::string block(const std::string& body, const std::string& checksum = "") {
    return "-----BEGIN PGP PUBLIC KEY BLOCK-----\nComment: test\n\n" + body + "\n" +
           (checksum.empty() ? "" : "=" + checksum + "\n") + "-----END PGP PUBLIC KEY BLOCK-----\n";
}

// The keyring APT reads holds the binary packets; only a whole, intact public key is taken.
TEST(GpgKeyManager, ArmouredPublicKeysBecomeTheirPackets) {
    // The length is given explicitly because the data contains a zero byte, at which a plain C
    // string would end.
    const std::string oldFormat("\x99\x00\x03\x04\x01\x02", 6);
    const std::string newFormat("\xC6\x02\x04\x05", 4);
    // Empty packets mean that the text was refused. That holds for the text as a whole: a good
    // block followed by one with a wrong checksum yields nothing, not the first key alone. A
    // missing checksum is accepted, a wrong one is not.
    struct Case {
        std::string what, armoured, packets;
    } cases[] = {
        {"checksum matches", block("mQADBAEC", "wFqX"), oldFormat},
        {"no checksum line", block("mQADBAEC"), oldFormat},
        {"new packet format", block("xgIEBQ==", "kWpu"), newFormat},
        {"two blocks, indented as in a build description",
         "  " + block("mQADBAEC", "wFqX") +
             "\n  -----BEGIN PGP PUBLIC KEY BLOCK-----\n\n  xgIEBQ==\n"
             "  -----END PGP PUBLIC KEY BLOCK-----\n",
         oldFormat + newFormat},
        {"checksum does not match", block("mQADBAEC", "kWpu"), ""},
        {"not base64", block("not a key"), ""},
        {"a signature, not a key", block("iAEE", "QCp7"), ""},
        {"block never closed", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQADBAEC\n", ""},
        {"a good block then a damaged one", block("mQADBAEC") + block("mQADBAEC", "kWpu"), ""},
        {"no block at all", "mQADBAEC\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.packets, AptGpgKeyManager::dearmor(c.armoured)) << c.what;
}

TEST(GpgKeyManager, AptKeysGoToTheirOwnKeyringNotAptsTrustedOnes) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char dir[] = "/tmp/keyring-test.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(dir));
    // The directory "sub" does not exist yet, so the import has to create it.
    const std::string keyring = std::string(dir) + "/sub/product.gpg";
    {
        AptGpgKeyManager keys(keyring);
        keys.importKey(block("mQADBAEC", "wFqX"));
        // The second key is appended: 6 bytes from the first and 4 from this one make the 10
        // expected below. The broken key after it must leave the file as it is.
        keys.importKey(block("xgIEBQ==", "kWpu"));
        try {
            keys.importKey(block("not a key"));
            ADD_FAILURE() << "a broken key was taken";
        } catch (const error& e) {
            EXPECT_EQ("Can not import gpg public key: it is not an ASCII-armoured OpenPGP public key.", e.lines.back());
        }
    }
    std::ifstream in(keyring, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(std::string("\x99\x00\x03\x04\x01\x02\xC6\x02\x04\x05", 10), content);
    struct stat st;
    ASSERT_EQ(0, ::stat(keyring.c_str(), &st));
    // Masks out the file type bits. Users other than the owner must be able to read the keyring.
    EXPECT_EQ(0644u, st.st_mode & 07777);
    std::filesystem::remove_all(dir);
    // Position 0 means that the default path begins with this directory.
    EXPECT_EQ(0, std::string(AptGpgKeyManager::KEYRING).find("/etc/apt/keyrings/"));
}

// rpm's key calls change its database like any package tool call: a stop waits for them and never
// sends them a signal, and the run stops after them.
TEST(GpgKeyManager, RpmKeyCallsAreNotCutShortByAStop) {
    // A bind mount needs an existing file to cover, so without an installed rpm there is nothing
    // to replace.
    if (::access("/usr/bin/rpm", X_OK) != 0) GTEST_SKIP() << "no rpm to stand in for";
    const struct {
        const char* name;
        // The earlier key that rpm's query lists, or none.
        bool earlierKey;
        // The call that waits at the gate.
        const char* gated;
    } cases[] = {
        {"import of the new key", false, "--import"},
        {"removal of an earlier key", true, "-e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body runs in its own namespace and reports by its return value, "ok" or the first
        // thing that went wrong. The result is empty when the system does not allow namespaces.
        auto result = sandbox::run([&]() -> std::string {
            const std::string dir = "/tmp/gpg-rpm-test";
            std::filesystem::create_directories(dir);
            // A shell that reads from this pipe blocks until someone writes to it, which lets the
            // test decide how long the rpm call lasts.
            const std::string gate = dir + "/gate";
            if (::mkfifo(gate.c_str(), 0600) != 0) sandbox::fail("mkfifo");
            // A stand-in of rpm, put over the real one in this namespace: answers the query, and
            // for any other call notes its first argument and any signal it gets, and waits for the
            // test's gate.
            std::ofstream(dir + "/rpm") << "#!/bin/sh\n"
                                        << "case \"$1\" in -qa) "
                                        << (c.earlierKey ? std::string("echo 'gpg-pubkey-1-1 gpg(") +
                                                               YumGpgKeyManager::EARLIER_KEY_IDENTITIES[0] + ")'; "
                                                         : std::string())
                                        << "exit 0;; esac\n"
                                        << "trap 'echo signalled >> " << dir << "/signals' INT TERM HUP\n"
                                        << "echo \"$1\" > " << dir << "/called.tmp; mv " << dir << "/called.tmp " << dir
                                        << "/called\n"
                                        << "read _ < " << gate << "\nexit 0\n";
            // The mounted script is executed in place of rpm, so it needs the execute permission.
            if (::chmod((dir + "/rpm").c_str(), 0755) != 0) sandbox::fail("chmod");
            if (::mount((dir + "/rpm").c_str(), "/usr/bin/rpm", nullptr, MS_BIND, nullptr) != 0)
                sandbox::fail("bind rpm");
            // Clears a stop left by an earlier round, which would otherwise end the import before
            // it reached rpm.
            reset_interruption();
            Log::resetForTests();
            Log::consoleLevel = -1;

            // Runs in another thread because importKey blocks until the gate opens, and this
            // thread has to request the stop meanwhile.
            auto call = std::async(std::launch::async, [] { YumGpgKeyManager().importKey("KEY"); });
            // The stop has to arrive while rpm is running, so wait for its mark first. The script
            // writes a temporary file and renames it, so the mark never appears half written.
            if (!polling::wait_until([&] { return std::filesystem::exists(dir + "/called"); }))
                return "rpm was never called";
            request_interruption(SIGINT);
            // The pump has seen the stop and waits for rpm.
            const bool deferred = polling::wait_until([] {
                // The importing thread may be writing to the log at this moment, so its text is
                // read under the log's own lock.
                std::lock_guard<std::recursive_mutex> lock(Log::mutex);
                return Log::pending.str().find(package_tool_deferral_text()) != std::string::npos;
            });
            // Opened before the deferral is judged. Returning earlier would hang, since the future
            // from std::async waits in its destructor for a thread that is still held at the gate.
            if (!fifo_gate::let_reader_go(gate)) return "rpm never waited at the gate";
            bool interrupted = false;
            try {
                call.get();
            } catch (const error&) {
                // An error counts as the expected end only when the stop is still on record; a
                // failure for another reason leaves this false.
                interrupted = is_interrupted();
            }
            std::string called;
            std::getline(std::ifstream(dir + "/called"), called);
            if (!deferred) return "the stop was not deferred";
            // With an earlier key present the removal comes first, so "-e" is the call held at the
            // gate and the stop then prevents the import. Without one the import is the first call
            // after the query.
            if (called != c.gated) return "the call at the gate was " + called;
            if (std::filesystem::exists(dir + "/signals")) return "rpm got a signal";
            if (!interrupted) return "the stop was lost";
            return "ok";
        });
        if (!result) GTEST_SKIP() << "namespaces are not available";
        EXPECT_EQ(*result, "ok");
    }
}

}  // namespace
