// Watches one build description of the installation source for the length of a run: fetched and
// checksummed when the build is loaded, fetched and compared again when the run is done, so the
// user learns that a new build was published meanwhile.
#pragma once

#include <string>

#include "sources/FileFetcher.h"

class ProductInf3FileGuard {
public:
    // Fetches the description; fetch failures and an unreadable copy (err_md5_pre) are raised.
    ProductInf3FileGuard(const FileFetcher& fetcher, const std::string& location);
    // Runs the comparison unless finish() did; a failure of it is logged, never raised.
    ~ProductInf3FileGuard();
    ProductInf3FileGuard(const ProductInf3FileGuard&) = delete;
    ProductInf3FileGuard& operator=(const ProductInf3FileGuard&) = delete;

    // The comparison, for a caller that wants a failed second fetch raised; runs once.
    void finish();

    // The copy fetched at construction, for the description reader.
    const std::string& getLocalPath() const { return localPath; }

    // Set once any guard of the process found its description changed; never cleared.
    static bool buildChanged;

private:
    // Its own copy: usable after the loader's fetcher is gone, with a progress display of its own.
    FileFetcher fetcher;
    std::string location;
    std::string localPath;
    std::string md5;
    bool finished = false;
};
