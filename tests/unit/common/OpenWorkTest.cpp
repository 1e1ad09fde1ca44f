#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/error.h"
#include "messages/CatalogText.h"

namespace fs = std::filesystem;

namespace {

OpenWork::Record full_record() {
    OpenWork::Record record;
    record.productId = "velmo";
    record.version = "18.5.0";
    record.command = "installer install velmo 18.5.0 --options 'admin-password=<the password>'";
    // velmo-common at whatever version the product has it.
    record.packages = {{"velmo-core", "18.5.0-1"}, {"velmo-web", "1:18.5.0-1"}, {"velmo-common", ""}};
    record.removals = {"velmo-legacy"};
    record.extensions = {"panel-ext"};
    // Owed build actions, named by where their build holds them: a component and a build location
    // with blanks and backslashes, a build without a description or location.
    const std::string digest(64, 'a');
    record.postActions = {{"post", "execute", "velmo", "18.5.0", "velmo/18.5.0/build.inf3", digest, "", 0},
                          {"post", "execute", "velmo", "18.5.0", "velmo/18.5.0/build.inf3", digest, "web server", 3},
                          {"post", "commit", "backup", "1.0.0", "add ons\\backup/build.inf3", digest, "", 12},
                          {"post", "rollback", "velmo", "18.5.0", "", "", "base\\x", 1}};
    record.remaining = OpenWork::ALL_STEPS;
    return record;
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OpenWorkFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("open-work-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        path = (dir / "state" / "open-work").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir / "state")) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
    std::string path;
};

OpenWork::Record release(const std::string& id, const std::string& version, unsigned remaining) {
    OpenWork::Record record;
    record.productId = id;
    record.version = version;
    record.command = "installer install " + id + " " + version;
    record.remaining = remaining;
    return record;
}

OpenWork::Record removal_only() {
    OpenWork::Record record;
    record.kind = OpenWork::Kind::REMOVAL;
    record.command = "installer remove --components dns";
    record.removals = {"velmo-dns", "velmo-dns-data"};
    record.remaining = OpenWork::PACKAGES | OpenWork::PATCHES;
    return record;
}

OpenWork::Record kept_aside(const std::string& where) {
    OpenWork::Record record;
    record.kind = OpenWork::Kind::ASIDE;
    record.kept = where;
    record.remaining = OpenWork::UNREAD;
    return record;
}

// A ledger of every kind of entry: a release that owes every step, a removal, a release that owes
// only its patch follow-ups and gave post actions up, and a ledger kept aside.
OpenWork::Ledger full_ledger() {
    OpenWork::Record followUps = release("velmo", "18.4.0", OpenWork::POST_PATCH | OpenWork::RESTART);
    followUps.givenUp = OpenWork::POST;
    followUps.givenUpActions = {full_record().postActions[1]};
    OpenWork::Record givenUpOnly = release("backup", "1.0.0", 0);
    givenUpOnly.givenUp = OpenWork::PACKAGES | OpenWork::PATCHES;
    return {full_record(), removal_only(), followUps, givenUpOnly, kept_aside("/root/.setwright/open-work.unreadable")};
}

}  // namespace

// What is written is read back as it was, whatever the commands hold.
TEST(OpenWorkFormat, ReadsBackWhatWasWritten) {
    for (const OpenWork::Ledger& ledger : {full_ledger(), OpenWork::Ledger{}, OpenWork::Ledger{removal_only()}}) {
        const std::string text = OpenWork::format(ledger);
        const std::optional<OpenWork::Ledger> back = OpenWork::parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(ledger, *back) << text;
    }
}

// The one record of the previous format that names its release is read as the one entry of that
// release: nothing owed on a machine before is lost. One that names none is refused (see below).
TEST(OpenWorkFormat, APreviousRecordIsReadAsOneEntry) {
    const std::string digest(64, 'b');
    const struct {
        const char* what;
        std::string text;
        OpenWork::Record expected;
    } cases[] = {
        {"an installation",
         "setwright open work 2\nrelease velmo 18.5.0\ncommand installer install velmo\nrepair dpkg --configure -a\n"
         "package velmo-core 18.5.0-1\naction post execute 0 build velmo 18.5.0 " +
             digest + " velmo/build.inf3\nremains post record patches\nend\n",
         [&digest] {
             OpenWork::Record r = release("velmo", "18.5.0", OpenWork::POST | OpenWork::RECORD | OpenWork::PATCHES);
             r.command = "installer install velmo";
             r.packages = {{"velmo-core", "18.5.0-1"}};
             r.postActions = {{"post", "execute", "velmo", "18.5.0", "velmo/build.inf3", digest, "", 0}};
             return r;
         }()},
        {"an installation of packages only",
         "setwright open work 2\nrelease velmo 18.5.0\ncommand installer add\nrepair \n"
         "removal velmo-legacy\nremains packages\nend\n",
         [] {
             OpenWork::Record r = release("velmo", "18.5.0", OpenWork::PACKAGES);
             r.command = "installer add";
             r.removals = {"velmo-legacy"};
             return r;
         }()},
    };
    for (const auto& c : cases) {
        const std::optional<OpenWork::Ledger> ledger = OpenWork::parse(c.text);
        ASSERT_TRUE(ledger.has_value()) << c.what;
        EXPECT_EQ(OpenWork::Ledger{c.expected}, *ledger) << c.what;
    }
    // Cut, it is no record either.
    EXPECT_FALSE(OpenWork::parse(cases[0].text.substr(0, cases[0].text.size() - 4)).has_value());
}

// A ledger cut anywhere (a torn write on a file system that does not keep the rename's order) is
// never taken for a ledger that owes less.
TEST(OpenWorkFormat, EveryCutLedgerIsRefused) {
    const std::string text = OpenWork::format(full_ledger());
    for (std::size_t length = 0; length + 1 < text.size(); ++length)
        EXPECT_FALSE(OpenWork::parse(text.substr(0, length)).has_value()) << "cut at " << length;
    EXPECT_TRUE(OpenWork::parse(text).has_value());
}

TEST(OpenWorkFormat, DamagedLedgersAreRefused) {
    const std::string good = OpenWork::format({full_record()});
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::string::size_type at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string twice = OpenWork::format({full_record(), full_record()});
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another format", replaced("setwright open work 3", "setwright open work 4")},
        {"an unknown step", replaced("remains packages", "remains packages unpacking")},
        {"nothing remaining nor given up", replaced("remains packages post extensions record patches", "remains")},
        {"an unknown step given up", replaced("end\n", "given-up packages unpacking\nend\n")},
        {"two given-up lines", replaced("end\n", "given-up post\ngiven-up patches\nend\n")},
        {"no remains line", replaced("remains packages post extensions record patches\n", "")},
        {"two remains lines", replaced("end\n", "remains patches\nend\n")},
        {"no release", replaced("release velmo 18.5.0\n", "")},
        {"a release without version", replaced("release velmo 18.5.0", "release velmo")},
        {"an unknown key", replaced("end\n", "unknown thing\nend\n")},
        {"an entry of an unknown kind", replaced("entry install", "entry upgrade")},
        {"no entry line", replaced("entry install\n", "")},
        {"a kept ledger without its place", replaced("entry install", "entry aside")},
        {"an installation with a kept place", replaced("end\n", "kept /root/x\nend\n")},
        {"the same release twice", twice},
        {"no end of the ledger", replaced("ledger end\n", "")},
        {"a removal of two names", replaced("removal velmo-legacy", "removal velmo legacy")},
        {"a removal of no name", replaced("removal velmo-legacy", "removal ")},
        {"text after the end", good + "post execute 1 rm -rf /\n"},
        {"a bad escape", replaced("command installer", "command \\q installer")},
        {"an action of another sequence", replaced("action post commit", "action prep commit")},
        {"an action of no stage", replaced("action post commit", "action post finally")},
        {"a given-up action of no stage", replaced("end\n", "given-up post\ngiven-up-action post x 1\nend\n")},
        {"an index that is no number", replaced("commit 12 build", "commit x12 build")},
        {"an index with a leading zero", replaced("commit 12 build", "commit 012 build")},
        {"an unknown kind of action list", replaced("commit 12 build", "commit 12 addon")},
        {"a component without a name", replaced("execute 3 component:web\\sserver", "execute 3 component:")},
        {"a digest that is none", replaced(std::string(64, 'a') + " add", "md5 add")},
        {"a field with an unknown escape", replaced("add\\sons", "add\\qons")},
        {"an action with a command after it", replaced("- \\e", "- \\e touch /tmp/marker")},
        {"an empty field written as an escape in a field", replaced("- \\e", "- x\\e")},
        {"an action with an empty field", replaced("rollback 1", "rollback  1")},
        {"an action without a release", replaced("build backup 1.0.0", "build - 1.0.0")},
        // What the previous version wrote for a removal: read as an installation, its owed actions
        // would run on the product it removed.
        {"a previous record of no release, as a failed removal left it",
         "setwright open work 2\nrelease - -\ncommand installer remove --components base\nrepair \n"
         "action post execute 0 build velmo 18.5.0 - velmo/build.inf3\nremains packages post record patches\nend\n"},
        {"a previous record of no release with the packages it removes",
         "setwright open work 2\nrelease - -\ncommand installer remove --components dns\nrepair \n"
         "removal velmo-dns\nremoval velmo-dns-data\nremains packages patches\nend\n"},
        {"a previous record of a product without a release",
         "setwright open work 2\nrelease velmo -\ncommand installer\nrepair \nremains record\nend\n"},
        {"a previous record with what only a ledger holds",
         "setwright open work 2\nrelease velmo 18.5.0\ncommand x\nrepair \nremains post\ngiven-up patches\nend\n"},
        {"a previous record with text after its end",
         "setwright open work 2\nrelease velmo 18.5.0\ncommand x\nrepair \nremains post\nend\nend\n"},
        {"the older format, which named commands",
         "setwright open work 1\nrelease velmo 18.5.0\ncommand installer\nrepair \npost execute 1 touch "
         "/tmp/marker\nremains post\nend\n"},
        {"zero bytes", std::string(64, '\0')},
    };
    for (const auto& c : cases) EXPECT_FALSE(OpenWork::parse(c.text).has_value()) << c.what << ":\n" << c.text;
}

TEST(OpenWorkFormat, NamesTheStepsInTheirOrder) {
    EXPECT_EQ("packages, post actions, extensions, record of what is installed, patches",
              OpenWork::stepNames(OpenWork::ALL_STEPS));
    EXPECT_EQ("post actions, patches", OpenWork::stepNames(OpenWork::PATCHES | OpenWork::POST));
    EXPECT_EQ("post-patch actions, restart of the control panel", OpenWork::stepNames(OpenWork::PATCH_FOLLOW_UPS));
    EXPECT_EQ("", OpenWork::stepNames(0));
}

namespace {

using Change = OpenWork::Change;

OpenWork::Record with(OpenWork::Record record, const std::function<void(OpenWork::Record&)>& edit) {
    edit(record);
    return record;
}

}  // namespace

// Each transition of the ledger, as data: what it does to the entry it names and what it leaves of
// the others.
TEST(OpenWorkTransitions, EachChangeTouchesOnlyWhatItNames) {
    const OpenWork::Record a = release("velmo", "18.5.0", OpenWork::ALL_STEPS);
    const OpenWork::Record b = release("velmo", "18.6.0", OpenWork::RECORD | OpenWork::PATCHES);
    const OpenWork::Record followUps = release("velmo", "18.5.0", OpenWork::PATCH_FOLLOW_UPS);
    const OpenWork::Record full = full_record();
    const OpenWork::Record fullGivenUp = with(full, [](auto& r) {
        r.givenUp = r.remaining;
        r.givenUpActions = r.postActions;
        r.postActions.clear();
        r.remaining = 0;
    });
    // A removal names no release: it is not the entry of a release without one.
    const OpenWork::Record noRelease = release("", "", OpenWork::PACKAGES);
    const OpenWork::Record kept = kept_aside("/state/open-work.unreadable");
    const struct {
        const char* what;
        OpenWork::Ledger before;
        Change change;
        OpenWork::Ledger after;
    } cases[] = {
        {"an entry opened in an empty ledger", {}, {Change::OPEN, a}, {a}},
        {"another release's entry opened beside", {a}, {Change::OPEN, b}, {a, b}},
        {"the same release's entry opened in its place",
         {a, b},
         {Change::OPEN, with(a, [](auto& r) { r.command = "again"; })},
         {with(a, [](auto& r) { r.command = "again"; }), b}},
        {"the same release opened again keeps its follow-ups owed and what it gave up",
         {with(followUps, [](auto& r) { r.givenUp = OpenWork::POST; })},
         {Change::OPEN, a},
         {with(a,
               [](auto& r) {
                   r.remaining |= OpenWork::PATCH_FOLLOW_UPS;
                   r.givenUp = OpenWork::POST;
               })}},
        {"a removal beside a release without one",
         {noRelease},
         {Change::OPEN, removal_only()},
         {noRelease, removal_only()}},
        {"a step happened in one entry",
         {a, b},
         {Change::HAPPENED, b, OpenWork::RECORD},
         {a, with(b, [](auto& r) { r.remaining = OpenWork::PATCHES; })}},
        {"the post step happened: its actions go with it",
         {full},
         {Change::HAPPENED, full, OpenWork::POST},
         {with(full,
               [](auto& r) {
                   r.remaining &= ~static_cast<unsigned>(OpenWork::POST);
                   r.postActions.clear();
               })}},
        {"a step of every entry, only where it is the next one",
         {a, b},
         {Change::HAPPENED, {}, OpenWork::RECORD, true},
         {a, with(b, [](auto& r) { r.remaining = OpenWork::PATCHES; })}},
        {"the restart happened: not where the post-patch actions are still owed",
         {followUps, with(b, [](auto& r) { r.remaining = OpenWork::RESTART; })},
         {Change::HAPPENED, {}, OpenWork::RESTART, true},
         {followUps}},
        {"the last step happened: the entry goes", {a, b}, {Change::HAPPENED, b, b.remaining}, {a}},
        {"a step the entry does not owe", {b}, {Change::HAPPENED, b, OpenWork::POST}, {b}},
        {"a step of an entry that is not there", {b}, {Change::HAPPENED, a, OpenWork::RECORD}, {b}},
        {"given up: named, owing nothing", {full, b}, {Change::GIVE_UP, full}, {fullGivenUp, b}},
        {"every entry given up",
         {a, kept},
         {Change::GIVE_UP, {}, 0, true},
         {with(a,
               [](auto& r) {
                   r.givenUp = r.remaining;
                   r.remaining = 0;
               }),
          with(kept,
               [](auto& r) {
                   r.givenUp = OpenWork::UNREAD;
                   r.remaining = 0;
               })}},
        {"cleared: what only gave up goes, what owes stays",
         {fullGivenUp, with(b, [](auto& r) { r.givenUp = OpenWork::POST; })},
         {Change::CLEAR_GIVEN_UP, {}},
         {b}},
        {"dropped: only the named entry", {a, b}, {Change::DROP, a}, {b}},
        {"follow-ups owed open the release's entry",
         {b},
         {Change::OWED, release("velmo", "18.5.0", 0), OpenWork::PATCH_FOLLOW_UPS},
         {b, followUps}},
        // An upgrade's package step and the write-off of the release it replaces are one write;
        // without the write-off the replaced release stays owed.
        {"packages happened, the replaced release written off with them",
         {b, a},
         {Change::HAPPENED, a, OpenWork::PACKAGES, false, {b}},
         {with(a, [](auto& r) { r.remaining &= ~static_cast<unsigned>(OpenWork::PACKAGES); })}},
        {"packages happened, nothing written off",
         {b, a},
         {Change::HAPPENED, a, OpenWork::PACKAGES},
         {b, with(a, [](auto& r) { r.remaining &= ~static_cast<unsigned>(OpenWork::PACKAGES); })}},
        {"a write-off never drops the entry the change names",
         {a},
         {Change::HAPPENED, a, OpenWork::PACKAGES, false, {a}},
         {with(a, [](auto& r) { r.remaining &= ~static_cast<unsigned>(OpenWork::PACKAGES); })}},
        {"a write-off leaves the entries it does not name",
         {b, removal_only(), kept, a},
         {Change::HAPPENED, a, OpenWork::PACKAGES, false, {b}},
         {removal_only(), kept, with(a, [](auto& r) { r.remaining &= ~static_cast<unsigned>(OpenWork::PACKAGES); })}},
        {"a write-off goes with a step that was not owed too",
         {b, with(a, [](auto& r) { r.remaining = OpenWork::RECORD; })},
         {Change::HAPPENED, a, OpenWork::PACKAGES, false, {b}},
         {with(a, [](auto& r) { r.remaining = OpenWork::RECORD; })}},
        {"a write-off of what is not there changes nothing", {a}, {Change::HAPPENED, a, 0, false, {b}}, {a}},
        // Patches given up and applied by a later run's own patch step are no longer named; the
        // run's marker of every entry's patch step (also written when it skips the patches) is no
        // application, and a release's patches are not another's.
        {"given-up patches applied: no longer named",
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS;
               })},
         {Change::HAPPENED, b, OpenWork::PATCHES},
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCH_FOLLOW_UPS;
               })}},
        {"given-up follow-ups done: the entry goes once the restart is done",
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCH_FOLLOW_UPS;
               })},
         {Change::HAPPENED, b, OpenWork::POST_PATCH},
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::RESTART;
               })}},
        {"the restart given up anywhere is done by the one restart",
         {with(a, [](auto& r) { r.givenUp = OpenWork::RESTART; }), with(b,
                                                                        [](auto& r) {
                                                                            r.remaining = 0;
                                                                            r.givenUp = OpenWork::RESTART;
                                                                        })},
         {Change::HAPPENED, {}, OpenWork::RESTART, true},
         {with(a, [](auto& r) { r.givenUp = 0; })}},
        {"every entry's patch step written off: given-up patches stay named",
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCHES;
               })},
         {Change::HAPPENED, {}, OpenWork::PATCHES, true},
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCHES;
               })}},
        {"another release's patches applied: what this one gave up stays named",
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCHES;
               })},
         {Change::HAPPENED, a, OpenWork::PATCHES},
         {with(b,
               [](auto& r) {
                   r.remaining = 0;
                   r.givenUp = OpenWork::PATCHES;
               })}},
        {"given-up post actions stay named after a post step, which may run only some of them",
         {fullGivenUp},
         {Change::HAPPENED, full, OpenWork::POST},
         {fullGivenUp}},
        {"follow-ups owed join the release's entry",
         {a},
         {Change::OWED, followUps, OpenWork::PATCH_FOLLOW_UPS},
         {with(a, [](auto& r) { r.remaining |= OpenWork::PATCH_FOLLOW_UPS; })}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.after, OpenWork::applied(c.before, c.change)) << c.what;
}

// Each step written off leaves a record of the rest; the last one removes it. A run that opened
// none writes nothing off and leaves no file.
TEST_F(OpenWorkFile, StepsAreWrittenOffUntilNothingIsLeft) {
    OpenWork work(path);
    work.writeOff(OpenWork::PATCHES, test_ledger_key());
    EXPECT_FALSE(fs::exists(dir / "state"));
    EXPECT_EQ(0u, work.remaining());

    work.open(full_record(), test_ledger_key());
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    ASSERT_EQ(0, ::stat((dir / "state").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(full_record(), *work.read());

    unsigned owed = OpenWork::ALL_STEPS;
    for (OpenWork::Step step : {OpenWork::PACKAGES, OpenWork::POST, OpenWork::EXTENSIONS, OpenWork::RECORD}) {
        work.writeOff(step, test_ledger_key());
        owed &= ~static_cast<unsigned>(step);
        EXPECT_EQ(owed, work.remaining());
        // The rest of the entry is kept for the steps still owed; the owed actions go with theirs.
        OpenWork::Record expected = full_record();
        expected.remaining = owed;
        if ((owed & OpenWork::POST) == 0) expected.postActions.clear();
        EXPECT_EQ(expected, *OpenWork(path).read());
    }
    // A step already done changes nothing.
    work.writeOff(OpenWork::POST, test_ledger_key());
    EXPECT_EQ(OpenWork::PATCHES, work.remaining());
    work.writeOff(OpenWork::PATCHES, test_ledger_key());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(std::vector<std::string>{}, names());
}

// Another release's entry is kept beside; the same release's entry is put in its place whole: no
// temporary file stays beside it, one that a killed write left is removed by the next write, and a
// link planted at the path is replaced, never written through.
TEST_F(OpenWorkFile, EntriesAreWrittenWhole) {
    OpenWork work(path);
    work.open(full_record(), test_ledger_key());
    OpenWork::Record second = full_record();
    second.productId = "other";
    second.remaining = OpenWork::POST | OpenWork::PATCHES;
    work.open(second, test_ledger_key());
    EXPECT_EQ((OpenWork::Ledger{full_record(), second}), work.entries());
    OpenWork::Record again = full_record();
    again.remaining = OpenWork::PATCHES;
    work.open(again, test_ledger_key());
    EXPECT_EQ((OpenWork::Ledger{again, second}), work.entries());
    EXPECT_EQ(std::vector<std::string>{"open-work"}, names());

    // What a write killed before its rename leaves, beside what is not its own.
    for (const char* name : {"open-work.Ab12cZ", "open-work.unreadable", "open-work.d", "open-work.Ab12c"})
        write_text((dir / "state" / name).string(), "left");
    work.writeOff(second, OpenWork::POST, test_ledger_key());
    EXPECT_EQ((std::vector<std::string>{"open-work", "open-work.Ab12c", "open-work.d", "open-work.unreadable"}),
              names());

    const fs::path target = dir / "target";
    std::ofstream(target) << "untouched";
    fs::remove(path);
    fs::create_symlink(target, path);
    work.open(full_record(), test_ledger_key());
    EXPECT_EQ("untouched", read_file(target));
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(full_record(), *work.read());
}

// A record of the previous format is taken as the one entry of the ledger and written in the new
// format by the next change; it is never set aside.
TEST_F(OpenWorkFile, APreviousRecordBecomesTheLedger) {
    fs::create_directories(dir / "state");
    ASSERT_EQ(0, ::chmod((dir / "state").c_str(), 0700));
    write_text(path,
               "setwright open work 2\nrelease velmo 18.5.0\ncommand installer install velmo\nrepair \n"
               "package velmo-core 18.5.0-1\nremains packages record\nend\n");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0600));
    OpenWork work(path);
    OpenWork::Record expected = release("velmo", "18.5.0", OpenWork::PACKAGES | OpenWork::RECORD);
    expected.command = "installer install velmo";
    expected.packages = {{"velmo-core", "18.5.0-1"}};
    EXPECT_EQ(OpenWork::Ledger{expected}, work.entries());
    work.writeOff(expected, OpenWork::PACKAGES, test_ledger_key());
    expected.remaining = OpenWork::RECORD;
    EXPECT_EQ(OpenWork::format({expected}), read_file(path));
    EXPECT_EQ(std::vector<std::string>{"open-work"}, names());
}

// Given up is a state: the entry owes nothing and is still named, until it is cleared; a ledger
// that only names what was given up is removed then.
TEST_F(OpenWorkFile, GivenUpIsNamedUntilCleared) {
    OpenWork work(path);
    work.open(full_record(), test_ledger_key());
    work.change({OpenWork::Change::GIVE_UP, full_record()}, test_ledger_key());
    EXPECT_EQ(0u, work.remaining());
    EXPECT_FALSE(work.read().has_value());
    const OpenWork::Ledger given = work.givenUp();
    ASSERT_EQ(1u, given.size());
    EXPECT_EQ(OpenWork::ALL_STEPS, given.front().givenUp);
    EXPECT_EQ(full_record().postActions, given.front().givenUpActions);
    // A later run of the same release does not forget it.
    work.open(release("velmo", "18.5.0", OpenWork::PATCHES), test_ledger_key());
    EXPECT_EQ(OpenWork::ALL_STEPS, work.givenUp().front().givenUp);
    work.writeOff(OpenWork::PATCHES, test_ledger_key());
    EXPECT_TRUE(fs::exists(path));
    work.change({OpenWork::Change::CLEAR_GIVEN_UP, {}}, test_ledger_key());
    EXPECT_TRUE(work.givenUp().empty());
    EXPECT_FALSE(fs::exists(path));
}

namespace {

const uid_t NOBODY = 65534;

struct Untrusted {
    const char* what;
    // Makes the record (a whole, valid one at path, in the directory state) untrusted.
    std::function<void(const fs::path& state, const std::string& path)> plant;
    // Why the line says it is not used.
    std::string reason;
    // Whether the directory is root's alone, so that a run that changes the system moves the
    // record aside there; elsewhere nothing is touched.
    bool setAside;
    // Whether root wrote it yet it cannot be read: it stands in the ledger as what is owed unknown.
    bool kept = false;
};

struct stat lstat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st;
}

// Reads the record in a thread of its own (setting an unreadable one aside with the pen, as a run
// does): a read that waits on what lies at the path fails the test, and is let go by a writer
// opening the FIFO there.
std::optional<OpenWork::Record> bounded_read(OpenWork& work, bool setAside, const std::string& path) {
    auto reading = std::async(std::launch::async, [&work, setAside, &path]() -> std::optional<OpenWork::Record> {
        if (!setAside) return work.read();
        for (OpenWork::Record& entry : LedgerTestPen::make(path).entries())
            if (entry.remaining != 0) return std::move(entry);
        return std::nullopt;
    });
    if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits on what lies at " << path;
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    return reading.get();
}

const std::string OLDER_RECORD =
    "setwright open work 1\nrelease velmo 18.5.0\ncommand installer install velmo\nrepair \n"
    "post execute 1 touch /tmp/marker\nremains post record patches\nend\n";

// What the previous version wrote for a removal whose post action failed.
const std::string PREVIOUS_REMOVAL =
    "setwright open work 2\nrelease - -\ncommand installer remove --components base\nrepair \n"
    "remains post record patches\nend\n";

}  // namespace

// A record that cannot be trusted is never acted on and is told of once: a run that changes the
// system moves it aside, where its directory is root's alone, and goes on as without one; a run
// that changes nothing leaves it where it is. Nothing at the path makes a read wait.
TEST_F(OpenWorkFile, UntrustedRecordsAreNotActedOn) {
    const std::vector<Untrusted> cases = {
        {"torn", [](auto&, auto& p) { write_text(p, OpenWork::format({full_record()}).substr(0, 40)); },
         catalog_text("open_work_damaged"), true, true},
        {"garbage",
         [](auto&, auto& p) {
             write_text(p,
                        "\x7f"
                        "ELF\x01\x02");
         },
         catalog_text("open_work_damaged"), true, true},
        {"empty", [](auto&, auto& p) { write_text(p, ""); }, catalog_text("open_work_damaged"), true, true},
        {"of the older format, which named commands", [](auto&, auto& p) { write_text(p, OLDER_RECORD); },
         catalog_text("open_work_older_format"), true, true},
        {"of the previous format, naming no release", [](auto&, auto& p) { write_text(p, PREVIOUS_REMOVAL); },
         catalog_text("open_work_previous_no_release"), true, true},
        {"writable by others", [](auto&, auto& p) { ASSERT_EQ(0, ::chmod(p.c_str(), 0666)); },
         catalog_text("open_work_file_writable"), true},
        {"writable by the group", [](auto&, auto& p) { ASSERT_EQ(0, ::chmod(p.c_str(), 0620)); },
         catalog_text("open_work_file_writable"), true},
        {"owned by another user", [](auto&, auto& p) { ASSERT_EQ(0, ::chown(p.c_str(), NOBODY, NOBODY)); },
         catalog_text("open_work_file_foreign"), true},
        {"a hard link of another name",
         [](auto& state, auto& p) { ASSERT_EQ(0, ::link(p.c_str(), (state / "elsewhere").c_str())); },
         catalog_text("open_work_file_links"), true},
        {"a symbolic link to a whole record",
         [](auto& state, auto& p) {
             fs::rename(p, state / "target");
             fs::create_symlink(state / "target", p);
         },
         catalog_text("open_work_file_link"), true},
        {"a FIFO",
         [](auto&, auto& p) {
             fs::remove(p);
             ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600));
         },
         catalog_text("open_work_file_special"), true},
        {"in a directory writable by all", [](auto& state, auto&) { ASSERT_EQ(0, ::chmod(state.c_str(), 0777)); },
         catalog_text("open_work_dir_writable"), false},
        {"in a directory writable by the group", [](auto& state, auto&) { ASSERT_EQ(0, ::chmod(state.c_str(), 0770)); },
         catalog_text("open_work_dir_writable"), false},
        {"in a directory of another user",
         [](auto& state, auto&) { ASSERT_EQ(0, ::chown(state.c_str(), NOBODY, NOBODY)); },
         catalog_text("open_work_dir_foreign"), false},
        {"in a directory that is a symbolic link",
         [](auto& state, auto&) {
             const fs::path real = state.parent_path() / "real";
             fs::rename(state, real);
             fs::create_directory_symlink(real, state);
         },
         catalog_text("open_work_dir_link"), false},
    };
    for (const Untrusted& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        OpenWork work(path);
        work.open(full_record(), test_ledger_key());
        c.plant(dir / "state", path);
        const struct stat planted = lstat_of(path);
        const std::string text = S_ISREG(planted.st_mode) ? read_file(path) : "";
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;

        const std::optional<OpenWork::Record> seen = bounded_read(work, false, path);
        EXPECT_EQ(planted.st_ino, lstat_of(path).st_ino) << "left where it was by a run that changes nothing";
        if (c.kept) {
            // Named for what it is, where it lies.
            EXPECT_EQ(kept_aside(path), seen);
            EXPECT_EQ(OpenWork::UNREAD, work.remaining());
        } else {
            EXPECT_FALSE(seen.has_value());
            EXPECT_EQ(0u, work.remaining());
        }

        const std::optional<OpenWork::Record> changing = bounded_read(work, true, path);
        const std::string aside = path + ".unreadable";
        const std::string kept = c.setAside ? aside : path;
        EXPECT_EQ(planted.st_ino, lstat_of(kept).st_ino);
        if (S_ISREG(planted.st_mode)) EXPECT_EQ(text, read_file(kept));
        if (c.kept) {
            // The ledger names the kept file from now on: the owed work is unknown, never nothing.
            EXPECT_EQ(kept_aside(aside), changing);
            EXPECT_EQ(OpenWork::Ledger{kept_aside(aside)}, OpenWork(path).entries());
            work.writeOff(OpenWork::PATCHES, test_ledger_key());
            EXPECT_EQ(OpenWork::UNREAD, work.remaining());
            // Until the admin gives it up; then it is named as given up until cleared.
            work.change({OpenWork::Change::GIVE_UP, *changing}, test_ledger_key());
            EXPECT_EQ(0u, work.remaining());
            EXPECT_EQ(OpenWork::UNREAD, work.givenUp().at(0).givenUp);
            work.change({OpenWork::Change::CLEAR_GIVEN_UP, {}}, test_ledger_key());
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        } else {
            EXPECT_FALSE(changing.has_value());
            if (c.setAside) EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            // Nothing is written off or owed after it.
            work.writeOff(OpenWork::PATCHES, test_ledger_key());
            EXPECT_EQ(0u, work.remaining());
        }
        EXPECT_EQ(planted.st_ino, lstat_of(kept).st_ino);

        // One line, with the reason, for the three reads of one record.
        const std::string log = Log::pending.str();
        const std::string line = catalog_text("open_work_unreadable", path, path, c.reason);
        const std::string movedLine = catalog_text("open_work_unreadable", path, aside, c.reason);
        const std::string::size_type first = log.find(line);
        EXPECT_NE(std::string::npos, first) << log;
        EXPECT_EQ(std::string::npos, log.find(movedLine)) << log;
        EXPECT_EQ(std::string::npos, log.find("cannot be trusted", first + line.size())) << log;
        Log::resetForTests();
    }
    EXPECT_FALSE(fs::exists("/tmp/marker"));
}

// The entry that stands for an unreadable ledger is on the disk before the ledger is moved aside:
// where it cannot be written (a write that fails, as on a full disk) the run stops and the ledger
// stays where every run looks for it; once it can, the ledger is kept aside and named in its place.
TEST_F(OpenWorkFile, AnUnreadableLedgerIsMovedOnlyWithItsStandIn) {
    OpenWork work(path);
    work.open(full_record(), test_ledger_key());
    const std::string damaged = OpenWork::format({full_record()}).substr(0, 60);
    write_text(path, damaged);
    Log::resetForTests();
    Log::consoleLevel = -1;
    Log::fileLevel = 3;

    // Any file this process writes stops at a few bytes: the stand-in cannot be written.
    struct rlimit before {};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
    void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 8;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    bool refused = false;
    std::string text;
    try {
        work.entries(test_ledger_key());
    } catch (const error& e) {
        refused = true;
        text = e.getText();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, handler);
    EXPECT_TRUE(refused) << "the ledger was set aside without the entry that stands for it";
    EXPECT_NE(std::string::npos, text.find(path)) << text;
    EXPECT_EQ(damaged, read_file(path));
    EXPECT_EQ(std::vector<std::string>{"open-work"}, names());

    // The mirror: the stand-in written, the ledger kept aside and named from then on.
    EXPECT_EQ(OpenWork::Ledger{kept_aside(path + ".unreadable")}, work.entries(test_ledger_key()));
    EXPECT_EQ(damaged, read_file(path + ".unreadable"));
    EXPECT_EQ(OpenWork::Ledger{kept_aside(path + ".unreadable")}, OpenWork(path).entries());
    EXPECT_EQ((std::vector<std::string>{"open-work", "open-work.unreadable"}), names());
    Log::resetForTests();
}

// Where a record would not be trusted, none is written: the run stops before it changes anything.
// The same directory without a record says nothing and owes nothing.
TEST_F(OpenWorkFile, NoRecordIsWrittenWhereItWouldNotBeTrusted) {
    const struct {
        const char* what;
        std::function<void(const fs::path& state)> plant;
    } cases[] = {
        {"writable by all", [](const fs::path& state) { ASSERT_EQ(0, ::chmod(state.c_str(), 0777)); }},
        {"of another user", [](const fs::path& state) { ASSERT_EQ(0, ::chown(state.c_str(), NOBODY, NOBODY)); }},
        {"a symbolic link",
         [](const fs::path& state) {
             fs::rename(state, state.parent_path() / "real");
             fs::create_directory_symlink(state.parent_path() / "real", state);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        ASSERT_EQ(0, ::chmod((dir / "state").c_str(), 0700));
        c.plant(dir / "state");
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        OpenWork work(path);
        EXPECT_FALSE(work.read().has_value());
        EXPECT_EQ(0u, work.remaining());
        EXPECT_EQ(std::string::npos, Log::pending.str().find("cannot be trusted")) << Log::pending.str();
        Log::resetForTests();
        try {
            work.open(full_record(), test_ledger_key());
            ADD_FAILURE() << "a record was written";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(path)) << e.getText();
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(std::vector<std::string>{}, names());
    }
}
