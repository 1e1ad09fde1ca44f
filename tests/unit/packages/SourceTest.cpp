/*
 * Exercises how a source reads itself on demand, how it enters and leaves its repository, and what
 * its end does to the packages that name it. The tests drive RecordingSource, whose overridden
 * read hooks log their calls, through getBrief and getFull, so the number and order of reads can
 * be compared as a list. A source registers itself in the repository it is built with and takes
 * itself out again when destroyed. For that reason the repository is declared first in every test
 * and outlives its sources.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Source.h"

namespace {

// A source that records its reads.
class RecordingSource : public Source {
public:
    explicit RecordingSource(Repository* repository) : Source(repository) {}

    std::vector<std::string> calls;
    // Brief reads that are still to fail: each failing read takes one off, so a value of 1 fails
    // once and then succeeds.
    int briefFailures = 0;

protected:
    void doGetBrief() override {
        // Logged before the possible throw, so that a failed attempt shows in the list too.
        calls.push_back("brief");
        if (briefFailures > 0) {
            --briefFailures;
            throw std::runtime_error("brief read failed");
        }
    }
    void doGetFull() override { calls.push_back("full"); }
};

std::string printed(const Source& s) {
    std::ostringstream os;
    os << s;
    return os.str();
}

}  // namespace

TEST(Source, EachReadRunsOnceAndFullReadFollowsTheBriefOne) {
    Repository repository;
    RecordingSource source(&repository);
    EXPECT_EQ(source.priority, 500);
    EXPECT_FALSE(source.briefRead);
    EXPECT_FALSE(source.fullRead);
    source.getFull();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"brief", "full"}));
    EXPECT_TRUE(source.briefRead);
    EXPECT_TRUE(source.fullRead);
    source.getFull();
    source.getBrief();
    EXPECT_EQ(source.calls.size(), 2u);

    RecordingSource briefOnly(&repository);
    briefOnly.getBrief();
    briefOnly.getBrief();
    briefOnly.getFull();
    EXPECT_EQ(briefOnly.calls, (std::vector<std::string>{"brief", "full"}));
}

TEST(Source, FailedReadStaysUndoneAndRunsAgain) {
    Repository repository;
    RecordingSource source(&repository);
    source.briefFailures = 1;
    // The exception of the brief read leaves getFull before the full read starts, so neither flag
    // is set. The second call therefore repeats the brief read and then goes on to the full one.
    EXPECT_THROW(source.getFull(), std::runtime_error);
    EXPECT_FALSE(source.briefRead);
    EXPECT_FALSE(source.fullRead);
    source.getFull();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"brief", "brief", "full"}));
    EXPECT_TRUE(source.fullRead);
}

TEST(Source, RegistersInOrderOfArrivalAndDefaultsToNoDownloads) {
    Repository repository;
    auto first = std::make_unique<RecordingSource>(&repository);
    auto second = std::make_unique<RecordingSource>(&repository);
    auto third = std::make_unique<RecordingSource>(&repository);
    ASSERT_EQ(repository.sources.size(), 3u);
    auto it = repository.sources.begin();
    EXPECT_EQ(*it++, first.get());
    EXPECT_EQ(*it++, second.get());
    EXPECT_EQ(*it++, third.get());
    repository.sources.insert(second.get());
    EXPECT_EQ(repository.sources.size(), 3u);

    EXPECT_FALSE(first->isDownloadable());
    Package p("foo", "1.0");
    first->downloadPackage(&p);
    // A result of 0 from rfind with start position 0 means the text begins with this prefix.
    EXPECT_EQ(printed(*first).rfind("Package_source_", 0), 0u);
    EXPECT_NE(printed(*first), printed(*second));

    second.reset();
    EXPECT_EQ(repository.sources.size(), 2u);
    EXPECT_EQ(repository.sources.count(first.get()), 1u);
    EXPECT_EQ(repository.sources.count(third.get()), 1u);
}

TEST(Source, DestroyingASourceRemovesExactlyItsPackages) {
    Repository repository;
    // Owns the packages, while the repository lists bare pointers, so b and d can still be looked
    // at after their source is gone.
    std::vector<std::unique_ptr<Package>> all;
    auto make = [&](const char* name) {
        all.emplace_back(new Package(name, "1.0"));
        return all.back().get();
    };
    auto kept = std::make_unique<RecordingSource>(&repository);
    auto dropped = std::make_unique<RecordingSource>(&repository);
    Package* a = make("a");
    Package* b = make("b");
    Package* c = make("c");
    Package* d = make("d");
    Package* e = make("e");
    // Interleave the packages of both sources in the package list.
    for (Package* p : {a, b, c, d, e}) {
        repository.packages.push_back(p);
        p->source = (p == b || p == d) ? static_cast<Source*>(dropped.get()) : kept.get();
    }
    // Has no source assigned, so the end of either source must leave it in the list.
    Package* loose = make("loose");
    repository.packages.push_back(loose);

    dropped.reset();
    EXPECT_EQ(repository.packages, (std::vector<Package*>{a, c, e, loose}));
    EXPECT_EQ(b->type, 'z');
    EXPECT_EQ(d->type, 'z');
    EXPECT_EQ(a->type, 'n');
    EXPECT_EQ(loose->type, 'n');
    EXPECT_EQ(repository.removed.size(), 2u);
    EXPECT_EQ(*repository.removed.begin(), b);
    EXPECT_EQ(repository.sources.size(), 1u);
}
