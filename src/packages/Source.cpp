/*
 * Ties a source's lifetime to its repository: the constructor enters it in the repository's set,
 * flags let each read succeed only once, and the destructor takes out the set entry, then the
 * packages.
 */
#include "packages/Source.h"

#include <atomic>
#include <exception>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

// The serial is set before the body runs, because SourceOrder reads it when the set is ordered.
Source::Source(Repository* owner) : repository(owner), serial(next_serial()) { repository->sources.insert(this); }

// Failures are logged, not passed on: an exception that left a destructor would end the process.
Source::~Source() {
    try {
        repository->sources.erase(this);
        removeOwnPackages();
    } catch (const std::exception& e) {
        Log::Line(1) << "Error: can't remove the packages of a package source: " << e.what();
    } catch (...) {
        Log::Line(1) << "Error: can't remove the packages of a package source";
    }
}

void Source::downloadPackage(const Package*) {}

bool Source::isDownloadable() const { return false; }

std::ostream& Source::print(std::ostream& os) const {
    return os << "Package_source_" << static_cast<const void*>(this);
}

void Source::getBrief() {
    if (briefRead) return;
    doGetBrief();
    briefRead = true;
}

void Source::getFull() {
    getBrief();
    if (fullRead) return;
    doGetFull();
    fullRead = true;
}

void Source::removeOwnPackages() {
    for (Package* package : repository->packages) {
        if (package->source == this) package->setType('z');
    }
    // The purge waits for the loop to end, so the container is not purged while it is being
    // walked.
    repository->purgeRemoved();
}

std::ostream& operator<<(std::ostream& os, const Source& source) { return source.print(os); }
