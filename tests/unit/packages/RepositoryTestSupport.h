// Shared fixture of the repository tests: small repositories written as package-cache text, a
// source that loads such text, and the clean-up of the packages the repository never deletes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "common/RunState.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "packages/StringPool.h"

namespace repotest {

// One package-cache record; `lines` holds the further tag lines (R:, P:, C:, O:, m:, 5:), each
// ended by a newline.
inline std::string record(const std::string& name, const std::string& version, const std::string& lines = "",
                          const std::string& arch = "x86_64") {
    return "N:" + name + "\nV:" + version + "\nA:" + arch + "\n" + lines + "X:\n";
}

// A file entry of a record: path, mode and digest text.
inline std::string file_entry(const std::string& path, int mode, const std::string& digest) {
    return "P:" + path + "\nm:" + std::to_string(mode) + "\n5:" + digest + "\n";
}

constexpr int kRegular = 0100644;
constexpr int kDirectory = 040755;
constexpr int kSymlink = 0120777;
const std::string kDigestA = "0123456789abcdef0123456789abcdef";
const std::string kDigestB = "fedcba9876543210fedcba9876543210";

// A source whose brief read loads cache text; it may be downloadable and records its downloads.
class TextSource : public Source {
public:
    TextSource(Repository* repository, std::string text, Package::type_t type, bool downloadable = false)
        : Source(repository), cache(std::move(text)), letter(type), canDownload(downloadable) {}

    void downloadPackage(const Package* package) override { downloads.push_back(package->name); }
    bool isDownloadable() const override { return canDownload; }

    std::vector<std::string> calls;
    std::vector<std::string> downloads;

protected:
    void doGetBrief() override {
        calls.push_back("brief");
        pkgtest::TextStream in(cache);
        repository->addFromCache(in.get(), letter, Repository::DUPS_APPEND, this);
    }
    void doGetFull() override { calls.push_back("full"); }

private:
    std::string cache;
    Package::type_t letter;
    bool canDownload;
};

class RepositoryFixture : public ::testing::Test {
protected:
    ~RepositoryFixture() override {
        // Sources first: they work on the repository and its packages when they go.
        sources.clear();
        track();
        for (Package* p : repo.removed) owned.insert(p);
        for (auto& [name, p] : repo.removers) owned.insert(p);
        for (Package* p : owned) delete p;
        reset_interruption();
    }

    // Reads records into the repository; every package it ever held is deleted at the end.
    void load(const std::string& text, Package::type_t type = 'u',
              Repository::dups_mode_t mode = Repository::DUPS_APPEND, const Source* source = nullptr) {
        track();
        pkgtest::TextStream in(text);
        try {
            repo.addFromCache(in.get(), type, mode, source);
        } catch (...) {
            track();
            throw;
        }
        track();
    }

    TextSource* addSource(const std::string& text, Package::type_t type, bool downloadable = false) {
        sources.push_back(std::make_unique<TextSource>(&repo, text, type, downloadable));
        return sources.back().get();
    }

    // Remembers the packages now in the list, so that packages dropped later are deleted too.
    void track() {
        for (Package* p : repo.packages) owned.insert(p);
    }

    // A package object of the test that goes to the repository through addPackage.
    Package* make(const std::string& name, const std::string& version) {
        auto* p = Package::createFromFile(name, version, name + "-" + version + ".rpm");
        owned.insert(p);
        return p;
    }

    // The packages of the name in the name index's order, as "name-version" texts.
    std::vector<std::string> byName(const std::string& name) { return labels(repo.findByName(intern(name))); }

    Package* only(const std::string& name, const std::string& version) {
        for (Package* p : repo.findByName(intern(name))) {
            if (p->getVersion()->asString() == version) return p;
        }
        ADD_FAILURE() << "no package " << name << " " << version;
        return nullptr;
    }

    static const char* intern(const std::string& text) { return StringPool::intern(text); }

    static std::string label(const Package* p) {
        return p ? std::string(p->name) + "-" + p->getVersion()->asString() : std::string("<none>");
    }
    static std::vector<std::string> labels(const std::vector<Package*>& list) {
        std::vector<std::string> result;
        for (const Package* p : list) result.push_back(label(p));
        return result;
    }

    pkgtest::LogCapture log;
    Repository repo;
    std::vector<std::unique_ptr<TextSource>> sources;
    std::set<Package*> owned;
};

}  // namespace repotest
