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

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(store)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Loads in a thread of its own: a load that waits on what lies at the path fails the test, and
    // is let go by a writer opening the FIFO there.
    std::optional<std::string> boundedLoad(const KeptBuilds& kept, const std::string& digest) {
        auto loading = std::async(std::launch::async, [&kept, &digest] { return kept.load(digest); });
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
    EXPECT_EQ(std::nullopt, kept.load(sha256(DESCRIPTION))) << "nothing kept yet";
    kept.keep(sha256(DESCRIPTION), DESCRIPTION);
    kept.keep(sha256(REPUBLISHED), REPUBLISHED);
    EXPECT_EQ(DESCRIPTION, kept.load(sha256(DESCRIPTION)));
    EXPECT_EQ(REPUBLISHED, kept.load(sha256(REPUBLISHED)));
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
    kept.keep(sha256(DESCRIPTION), DESCRIPTION);
    struct stat after {};
    ASSERT_EQ(0, ::stat((store / sha256(DESCRIPTION)).c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << "a good copy is left as it is";
}

// The digest names the file: bytes that are not of it, and a name that is no digest, are a defect of
// the caller and keep nothing; a name that is no digest is never looked up.
TEST_F(KeptBuildsTest, OnlyBytesOfTheirOwnDigestAreKept) {
    const KeptBuilds kept(store.string());
    EXPECT_THROW(kept.keep(sha256(REPUBLISHED), DESCRIPTION), error);
    EXPECT_THROW(kept.keep("../open-work", DESCRIPTION), error);
    EXPECT_THROW(kept.keep(std::string(64, 'A'), DESCRIPTION), error);
    EXPECT_FALSE(fs::exists(store / sha256(REPUBLISHED)));
    write_file(state / "open-work", DESCRIPTION);
    EXPECT_EQ(std::nullopt, kept.load("../open-work"));
}

// A copy whose bytes are not those of its name is not used, and says so; keeping the description
// again puts the right bytes in its place.
TEST_F(KeptBuildsTest, ACopyThatIsNotOfItsDigestIsNotUsed) {
    const KeptBuilds kept(store.string());
    kept.keep(sha256(DESCRIPTION), DESCRIPTION);
    const fs::path copy = store / sha256(DESCRIPTION);
    write_file(copy, REPUBLISHED);
    EXPECT_EQ(std::nullopt, kept.load(sha256(DESCRIPTION)));
    EXPECT_NE(std::string::npos, Log::pending.str().find(catalog_text("open_work_kept_damaged", copy.string())))
        << Log::pending.str();
    kept.keep(sha256(DESCRIPTION), DESCRIPTION);
    EXPECT_EQ(DESCRIPTION, kept.load(sha256(DESCRIPTION)));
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
        kept.keep(digest, DESCRIPTION);
        ASSERT_EQ(DESCRIPTION, kept.load(digest)) << "the good copy is used";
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
            kept.keep(sha256(DESCRIPTION), DESCRIPTION);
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
    kept.keep(sha256(DESCRIPTION), DESCRIPTION);
    kept.keep(sha256(REPUBLISHED), REPUBLISHED);
    write_file(store / (sha256(DESCRIPTION) + ".Ab12Cd"), DESCRIPTION);
    kept.prune({sha256(REPUBLISHED)});
    EXPECT_EQ(std::vector<std::string>{sha256(REPUBLISHED)}, names());
    EXPECT_EQ(REPUBLISHED, kept.load(sha256(REPUBLISHED)));

    ASSERT_EQ(0, ::chmod(store.c_str(), 0777));
    kept.prune({});
    EXPECT_EQ(std::vector<std::string>{sha256(REPUBLISHED)}, names());
    ASSERT_EQ(0, ::chmod(store.c_str(), 0700));
    kept.prune({});
    EXPECT_EQ(std::vector<std::string>{}, names());
    // Without a store there is nothing to prune.
    fs::remove_all(top);
    kept.prune({});
    EXPECT_FALSE(fs::exists(store));
}
