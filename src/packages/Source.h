// The base of every package source: an object that knows where a set of packages comes from and
// fills its repository with them, in a brief read (enough to show and select products) and a full
// read (what the resolver needs), each run at most once. A source is registered with its
// repository for its whole life; destroying it takes its packages out of the repository again.
#pragma once

#include <cstdint>
#include <ostream>

class Package;
class Repository;

class Source {
public:
    // Registers the source with the repository, which must outlive it.
    explicit Source(Repository* repository);
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    // Unregisters the source and removes its packages from the repository.
    virtual ~Source();

    // Fetches the file of one package of this source; called only when isDownloadable().
    virtual void downloadPackage(const Package* package);
    // Whether the installer must fetch this source's package files before the package tool runs.
    virtual bool isDownloadable() const;
    // A short identity for logs.
    virtual std::ostream& print(std::ostream& os) const;

    // Run the brief read, and the full read after it, unless done; a read that fails stays undone.
    void getBrief();
    void getFull();
    // Marks this source's packages removed and purges them from the repository.
    void removeOwnPackages();

    Repository* const repository;
    bool briefRead = false;
    bool fullRead = false;
    std::int32_t priority = 500;
    // Order of registration in this process; the repository visits its sources in this order.
    const std::uint64_t serial;

protected:
    virtual void doGetBrief() = 0;
    virtual void doGetFull() = 0;
};

// Orders sources by registration, for the repository's set of sources.
struct SourceOrder {
    bool operator()(const Source* a, const Source* b) const { return a->serial < b->serial; }
};

std::ostream& operator<<(std::ostream& os, const Source& source);
