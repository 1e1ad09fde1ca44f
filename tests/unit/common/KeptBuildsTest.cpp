#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "common/Digest.h"
#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/error.h"
#include "messages/CatalogText.h"

namespace fs = std::filesystem;

namespace {

const uid_t NOBODY = 65534;
const std::string DESCRIPTION =
    "<build><bootstrapper><action sequence='post' exec-cmd='true'/></bootstrapper></build>\n";
const std::string REPUBLISHED = "<!-- republished -->\n" + DESCRIPTION;

std::string sha256(const std::string& text) { return digest::of_text(digest::Algorithm::sha256, text); }

// The build each copy is kept for, unless a case names another.
const KeptBuilds::Claim BUILD{"velmo", "18.5.0", "velmo/18.5.0/build.inf3"};

// The bytes of a usable copy; none for one that cannot be used.
std::optional<std::string> bytes_of(const KeptBuilds::Copy& copy) {
    if (!copy.usable()) return std::nullopt;
    return copy.bytes;
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class KeptBuildsTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = fs::temp_directory_path() / ("kept-builds-" + std::to_string(::getpid()));
        fs::remove_all(top);
        state = top / "state";
        store = state / "open-work.d";
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }
    void TearDown() override {
        fs::remove_all(top);
        Log::resetForTests();
    }

    // The files of the store but those that bind a copy to a build.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const std::string& name : everything())
            if (!is_binding(name)) found.push_back(name);
        return found;
    }
    std::vector<std::string> everything() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(store)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    // The files that bind the copy of the digest to the builds it was kept for.
    std::vector<std::string> bindings(const std::string& digest) const {
        std::vector<std::string> found;
        for (const std::string& name : everything())
            if (is_binding(name) && name.rfind(digest + ".", 0) == 0) found.push_back(name);
        return found;
    }
    static bool is_binding(const std::string& name) {
        return name.size() == 129 && name[64] == '.' &&
               name.find_first_not_of("0123456789abcdef.") == std::string::npos;
    }

    // Loads in a thread of its own: a load that waits on what lies at the path fails the test, and
    // is let go by a writer opening the FIFO there.
    std::optional<std::string> boundedLoad(const KeptBuilds& kept, const std::string& digest) {
        auto loading = std::async(std::launch::async, [&kept, &digest] { return bytes_of(kept.load(digest, BUILD)); });
        if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits on what lies at " << store / digest;
            const int fd = ::open((store / digest).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        return loading.get();
    }

    fs::path top, state, store;
};

}  // namespace

// A description is kept under its digest, root's alone, and read back as it was; another description
// is another copy. Keeping the same bytes again changes nothing.
TEST_F(KeptBuildsTest, KeepsEachDescriptionUnderItsDigest) {
    const KeptBuilds kept(store.string());
    EXPECT_EQ(std::nullopt, bytes_of(kept.load(sha256(DESCRIPTION), BUILD))) << "nothing kept yet";
    kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
    kept.keep(sha256(REPUBLISHED), REPUBLISHED, BUILD);
    EXPECT_EQ(DESCRIPTION, bytes_of(kept.load(sha256(DESCRIPTION), BUILD)));
    EXPECT_EQ(REPUBLISHED, bytes_of(kept.load(sha256(REPUBLISHED), BUILD)));
    const std::vector<std::string> expected = [] {
        std::vector<std::string> v{sha256(DESCRIPTION), sha256(REPUBLISHED)};
        std::sort(v.begin(), v.end());
        return v;
    }();
    EXPECT_EQ(expected, names());
    for (const fs::path& dir : {state, store}) {
        struct stat st {};
        ASSERT_EQ(0, ::stat(dir.c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 07777) << dir;
    }
    struct stat before {};
    ASSERT_EQ(0, ::stat((store / sha256(DESCRIPTION)).c_str(), &before));
    EXPECT_EQ(0600u, before.st_mode & 07777);
    kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
    struct stat after {};
    ASSERT_EQ(0, ::stat((store / sha256(DESCRIPTION)).c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << "a good copy is left as it is";
}

// The digest names the file: bytes that are not of it, and a name that is no digest, are a defect of
// the caller and keep nothing; a name that is no digest is never looked up.
TEST_F(KeptBuildsTest, OnlyBytesOfTheirOwnDigestAreKept) {
    const KeptBuilds kept(store.string());
    EXPECT_THROW(kept.keep(sha256(REPUBLISHED), DESCRIPTION, BUILD), error);
    EXPECT_THROW(kept.keep("../open-work", DESCRIPTION, BUILD), error);
    EXPECT_THROW(kept.keep(std::string(64, 'A'), DESCRIPTION, BUILD), error);
    EXPECT_FALSE(fs::exists(store / sha256(REPUBLISHED)));
    write_file(state / "open-work", DESCRIPTION);
    EXPECT_EQ(std::nullopt, bytes_of(kept.load("../open-work", BUILD)));
}

// A copy whose bytes are not those of its name is not used, and says so; keeping the description
// again puts the right bytes in its place.
TEST_F(KeptBuildsTest, ACopyThatIsNotOfItsDigestIsNotUsed) {
    const KeptBuilds kept(store.string());
    kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
    const fs::path copy = store / sha256(DESCRIPTION);
    write_file(copy, REPUBLISHED);
    EXPECT_EQ(std::nullopt, bytes_of(kept.load(sha256(DESCRIPTION), BUILD)));
    EXPECT_NE(std::string::npos, Log::pending.str().find(catalog_text("open_work_kept_damaged", copy.string())))
        << Log::pending.str();
    kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
    EXPECT_EQ(DESCRIPTION, bytes_of(kept.load(sha256(DESCRIPTION), BUILD)));
}

// A copy is used only where root alone could have written it, as the record itself: the good copy
// is used, and the same copy made untrusted is not, told of with its reason and never opened in a
// way that could wait.
TEST_F(KeptBuildsTest, CopiesThatCannotBeTrustedAreNotUsed) {
    const std::string digest = sha256(DESCRIPTION);
    struct Case {
        const char* what;
        std::function<void(const fs::path& copy)> plant;
        std::string reason;
    };
    const fs::path* storeDir = &store;
    const Case cases[] = {
        {"writable by others", [](auto& p) { ASSERT_EQ(0, ::chmod(p.c_str(), 0606)); },
         catalog_text("open_work_file_writable")},
        {"writable by the group", [](auto& p) { ASSERT_EQ(0, ::chmod(p.c_str(), 0620)); },
         catalog_text("open_work_file_writable")},
        {"owned by another user", [](auto& p) { ASSERT_EQ(0, ::chown(p.c_str(), NOBODY, NOBODY)); },
         catalog_text("open_work_file_foreign")},
        {"a hard link of another name",
         [storeDir](auto& p) { ASSERT_EQ(0, ::link(p.c_str(), (storeDir->parent_path() / "elsewhere").c_str())); },
         catalog_text("open_work_file_links")},
        {"a symbolic link to a good copy",
         [storeDir](auto& p) {
             fs::rename(p, storeDir->parent_path() / "target");
             fs::create_symlink(storeDir->parent_path() / "target", p);
         },
         catalog_text("open_work_file_link")},
        {"a FIFO",
         [](auto& p) {
             fs::remove(p);
             ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600));
         },
         catalog_text("open_work_file_special")},
        {"a directory",
         [](auto& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         catalog_text("open_work_file_special")},
        {"far too large",
         [](auto& p) { ASSERT_EQ(0, ::truncate(p.c_str(), static_cast<off_t>(KeptBuilds::MAX_SIZE) + 1)); },
         catalog_text("open_work_file_large")},
        {"in a directory writable by others", [storeDir](auto&) { ASSERT_EQ(0, ::chmod(storeDir->c_str(), 0777)); },
         catalog_text("open_work_dir_writable")},
        {"in a directory of another user",
         [storeDir](auto&) { ASSERT_EQ(0, ::chown(storeDir->c_str(), NOBODY, NOBODY)); },
         catalog_text("open_work_dir_foreign")},
        {"in a directory that is a symbolic link",
         [storeDir](auto&) {
             const fs::path real = storeDir->parent_path() / "real";
             fs::rename(*storeDir, real);
             fs::create_directory_symlink(real, *storeDir);
         },
         catalog_text("open_work_dir_link")},
        {"below a directory writable by others",
         [storeDir](auto&) { ASSERT_EQ(0, ::chmod(storeDir->parent_path().c_str(), 0777)); },
         catalog_text("open_work_dir_writable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(top);
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        const KeptBuilds kept(store.string());
        kept.keep(digest, DESCRIPTION, BUILD);
        ASSERT_EQ(DESCRIPTION, bytes_of(kept.load(digest, BUILD))) << "the good copy is used";
        c.plant(store / digest);
        EXPECT_EQ(std::nullopt, boundedLoad(kept, digest));
        const std::string told = Log::pending.str();
        EXPECT_NE(std::string::npos, told.find("cannot be trusted (" + c.reason + ")")) << told;
    }
}

// A copy is kept only where it would be trusted later: a directory that is not root's alone is
// refused with the way out, and nothing is written there.
TEST_F(KeptBuildsTest, NoCopyIsKeptWhereItWouldNotBeTrusted) {
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a store writable by others",
         [this] {
             fs::create_directories(store);
             ASSERT_EQ(0, ::chmod(store.c_str(), 0777));
         }},
        {"a store of another user",
         [this] {
             fs::create_directories(store);
             ASSERT_EQ(0, ::chown(store.c_str(), NOBODY, NOBODY));
         }},
        {"a store that is a link",
         [this] {
             fs::create_directories(top / "real");
             fs::create_directories(state);
             ASSERT_EQ(0, ::chmod(state.c_str(), 0700));
             fs::create_directory_symlink(top / "real", store);
         }},
        {"a parent of another user",
         [this] {
             fs::create_directories(state);
             ASSERT_EQ(0, ::chown(state.c_str(), NOBODY, NOBODY));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(top);
        c.plant();
        const KeptBuilds kept(store.string());
        try {
            kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
            ADD_FAILURE() << "a copy was kept";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find("chmod 700")) << e.getText();
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(store / sha256(DESCRIPTION))));
        EXPECT_FALSE(fs::exists(top / "real" / sha256(DESCRIPTION)));
    }
}

// Pruning leaves the copies still named and removes the others, with what a write cut short left;
// in a directory that is not root's alone it removes nothing.
TEST_F(KeptBuildsTest, PruningKeepsOnlyTheCopiesStillNamed) {
    const KeptBuilds kept(store.string());
    kept.keep(sha256(DESCRIPTION), DESCRIPTION, BUILD);
    kept.keep(sha256(REPUBLISHED), REPUBLISHED, BUILD);
    write_file(store / (sha256(DESCRIPTION) + ".Ab12Cd"), DESCRIPTION);
    kept.prune({sha256(REPUBLISHED)});
    EXPECT_EQ(std::vector<std::string>{sha256(REPUBLISHED)}, names());
    EXPECT_EQ(1u, bindings(sha256(REPUBLISHED)).size()) << "a copy still named stays bound to its build";
    EXPECT_EQ(0u, bindings(sha256(DESCRIPTION)).size()) << "the binding goes with its copy";
    EXPECT_EQ(REPUBLISHED, bytes_of(kept.load(sha256(REPUBLISHED), BUILD)));

    ASSERT_EQ(0, ::chmod(store.c_str(), 0777));
    kept.prune({});
    EXPECT_EQ(std::vector<std::string>{sha256(REPUBLISHED)}, names());
    ASSERT_EQ(0, ::chmod(store.c_str(), 0700));
    kept.prune({});
    EXPECT_EQ(std::vector<std::string>{}, everything());
    // Without a store there is nothing to prune.
    fs::remove_all(top);
    kept.prune({});
    EXPECT_FALSE(fs::exists(store));
}

// A copy serves only the builds it was kept for: an entry that names another product, release or
// build location of the same bytes (a hand-edited ledger) gets no copy, told as such, while each
// build it was kept for gets it. A copy kept before copies were bound to their build serves none.
TEST_F(KeptBuildsTest, ACopyServesOnlyTheBuildsItWasKeptFor) {
    const KeptBuilds kept(store.string());
    const std::string digest = sha256(DESCRIPTION);
    const KeptBuilds::Claim otherOs{"velmo", "18.5.0", "velmo/18.5.0/centos/build.inf3"};
    kept.keep(digest, DESCRIPTION, BUILD);
    const struct {
        const char* what;
        KeptBuilds::Claim claim;
        KeptBuilds::Unusable expected;
    } cases[] = {
        {"the build it was kept for", BUILD, KeptBuilds::Unusable::NONE},
        {"another release", {"velmo", "18.0.0", BUILD.build}, KeptBuilds::Unusable::OTHER_BUILD},
        {"another product", {"backup", "18.5.0", BUILD.build}, KeptBuilds::Unusable::OTHER_BUILD},
        {"another build of the release", otherOs, KeptBuilds::Unusable::OTHER_BUILD},
        {"the fields of the build cut elsewhere", {"velmo 18.5.0", "", BUILD.build}, KeptBuilds::Unusable::OTHER_BUILD},
        {"no build at all", {"", "", ""}, KeptBuilds::Unusable::OTHER_BUILD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        const KeptBuilds::Copy copy = kept.load(digest, c.claim);
        EXPECT_EQ(c.expected, copy.unusable);
        if (c.expected == KeptBuilds::Unusable::NONE) {
            EXPECT_EQ(DESCRIPTION, copy.bytes);
            EXPECT_EQ("", copy.why);
            continue;
        }
        EXPECT_EQ("", copy.bytes);
        const std::string line = catalog_text("open_work_kept_other_build", (store / digest).string(),
                                              c.claim.productId, c.claim.version, c.claim.build);
        EXPECT_EQ(line, copy.why);
        EXPECT_NE(std::string::npos, Log::pending.str().find(line)) << Log::pending.str();
    }

    // Kept for a second build, the same bytes serve both; the first is not forgotten.
    kept.keep(digest, DESCRIPTION, otherOs);
    EXPECT_EQ(DESCRIPTION, bytes_of(kept.load(digest, otherOs)));
    EXPECT_EQ(DESCRIPTION, bytes_of(kept.load(digest, BUILD)));
    EXPECT_EQ(2u, bindings(digest).size());

    // A binding that cannot be trusted binds nothing; keeping the build again binds it anew.
    for (const std::string& name : bindings(digest)) ASSERT_EQ(0, ::chmod((store / name).c_str(), 0666));
    EXPECT_EQ(KeptBuilds::Unusable::UNTRUSTED, kept.load(digest, BUILD).unusable);
    kept.keep(digest, DESCRIPTION, BUILD);
    EXPECT_EQ(DESCRIPTION, bytes_of(kept.load(digest, BUILD)));

    // Good bytes without any binding: a copy of no known build.
    for (const std::string& name : bindings(digest)) fs::remove(store / name);
    EXPECT_EQ(KeptBuilds::Unusable::OTHER_BUILD, kept.load(digest, BUILD).unusable);
    // The other ways a copy is not used keep their own verdict.
    EXPECT_EQ(KeptBuilds::Unusable::MISSING, kept.load(sha256(REPUBLISHED), BUILD).unusable);
    write_file(store / digest, REPUBLISHED);
    EXPECT_EQ(KeptBuilds::Unusable::DAMAGED, kept.load(digest, BUILD).unusable);
}
