/*
 * Gives the repository packages that are already known: those handed in one by one through
 * addPackage, and those of a saved package-cache file. The configured packages stay only until the
 * full read, which takes them out again. The cache source does all its work in the brief read and
 * turns open, read and close failures into catalogue errors that name the file.
 */
#include "sources/SourceConfig.h"

#include <boost/format.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};

error syscache_error(const char* key, const std::string& path) {
    static Messages msgs;
    error e(4, 1, 1, 2);
    e << boost::format(msgs.getMessage(key)) % path;
    return e;
}

}  // namespace

SourceConfig::SourceConfig(Repository* owner) : Source(owner) {}

SourceConfig::~SourceConfig() = default;

void SourceConfig::addPackage(Package* package) { repository->addPackage(package, this); }

void SourceConfig::doGetBrief() {}

void SourceConfig::doGetFull() { removeOwnPackages(); }

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* owner, std::weak_ptr<Addon> lazyAddon)
    : SourceConfig(owner), addon(std::move(lazyAddon)) {}

SourceConfigLazyAddon::~SourceConfigLazyAddon() = default;

std::weak_ptr<Addon> SourceConfigLazyAddon::getAddon() const { return addon; }

SourceSysCache::SourceSysCache(Repository* owner, const std::string& path) : Source(owner), cacheFile(path) {}

SourceSysCache::~SourceSysCache() = default;

void SourceSysCache::doGetBrief() {
    static Messages msgs;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(cacheFile.c_str(), "re"));
    if (!file) {
        // Saved first, because the message lookup and the formatting below may change errno.
        const int err = errno;
        Log::Line(1) << boost::format(msgs.getMessage("err_syscache_open")) % cacheFile << ": " << errno_text(err);
        throw syscache_error("err_syscache_open", cacheFile);
    }
    try {
        repository->addFromCache(file.get(), 's', Repository::DUPS_APPEND, this);
    } catch (const interruption&) {
        // A cancel by the user stays what it is, not a broken cache file.
        throw;
    } catch (const error& e) {
        // The cause goes to the log only; the caller gets the catalogue error with the file's
        // path.
        Log::Line(1) << "Error: " << e.getText();
        throw syscache_error("err_syscache_read", cacheFile);
    }
    // release gives up the pointer before the close, so the deleter does not close the file a
    // second time. A failed close counts as a failed read.
    if (std::fclose(file.release()) != 0) throw syscache_error("err_syscache_read", cacheFile);
}

void SourceSysCache::doGetFull() {}
