// Downloaders of the extension catalog feed: the interface the feed reader fetches through, and
// its libcurl implementation over HTTP(S) with the server's certificate verified.
#pragma once

#include <string>

namespace ExtCatalog {

class IFeedDownloader {
public:
    IFeedDownloader() = default;
    IFeedDownloader(const IFeedDownloader&) = delete;
    IFeedDownloader& operator=(const IFeedDownloader&) = delete;
    virtual ~IFeedDownloader();

    // The body of the feed for the platform and product version.
    virtual std::string download(const std::string& platform, const std::string& version) = 0;
};

class CurlFeedDownloader : public IFeedDownloader {
public:
    explicit CurlFeedDownloader(const std::string& url);

    // An error status of the server, like any failed transfer, is a download error.
    std::string download(const std::string& platform, const std::string& version) override;
    // The feed URL with the query of platform and version, both URL-encoded.
    std::string requestUrl(const std::string& platform, const std::string& version) const;

private:
    std::string url;
};

}  // namespace ExtCatalog
