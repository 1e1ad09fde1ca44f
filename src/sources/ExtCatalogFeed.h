// The extension catalog feed of a product release: downloads the JSON feed and turns it into the
// table of installable extensions keyed by extension code.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sources/ExtCatalogCurlFeedDownloader.h"

// One extension of the catalog.
struct ExtCatalogItem {
    std::string name;
    std::string version;
    std::string release;
    std::string downloadUrl;
};

// Extension code to its catalog entry, ordered by code byte by byte.
using ExtCatalogItemMap = std::map<std::string, ExtCatalogItem>;

class ExtCatalogFeed {
public:
    // While it lives, every feed of this process that is read by URL gets the given body in place
    // of a download; for tests and fuzz targets only.
    class BodyOverride {
    public:
        explicit BodyOverride(const std::string& body);
        ~BodyOverride();
        BodyOverride(const BodyOverride&) = delete;
        BodyOverride& operator=(const BodyOverride&) = delete;

    private:
        std::shared_ptr<ExtCatalog::IFeedDownloader> previous;
    };

    // Fetches from the feed URL over HTTP(S).
    explicit ExtCatalogFeed(const std::string& url);
    explicit ExtCatalogFeed(std::shared_ptr<ExtCatalog::IFeedDownloader> downloader);

    // Downloads the feed again on every call. An entry that lacks a member is logged and left out;
    // of two entries with one code the later wins.
    ExtCatalogItemMap fetch(const std::string& platform, const std::string& version);

private:
    std::shared_ptr<ExtCatalog::IFeedDownloader> downloader;
};
