#include "sources/ExtCatalogCurlFeedDownloader.h"

#include <curl/curl.h>

#include <boost/format.hpp>
#include <new>

#include "common/Log.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "sources/TransferLimits.h"

namespace {

struct FeedBody {
    std::string text;
    std::size_t limit = 0;
    bool tooLarge = false;
};

// Appends the received bytes to the feed text up to the size limit; going past it or running out
// of memory ends the transfer as a write error, since no exception may cross libcurl.
size_t append_feed(char* data, size_t size, size_t count, void* userdata) {
    auto* body = static_cast<FeedBody*>(userdata);
    const size_t length = size * count;
    if (length > body->limit - body->text.size()) {
        body->tooLarge = true;
        return 0;
    }
    try {
        body->text.append(data, length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return length;
}

// Percent-encodes every byte but the unreserved ones, so that a value cannot add query keys or
// break the URL.
std::string url_encode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0f];
        }
    }
    return encoded;
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    EasyHandle() = default;
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

}  // namespace

namespace ExtCatalog {

IFeedDownloader::~IFeedDownloader() = default;

CurlFeedDownloader::CurlFeedDownloader(const std::string& feedUrl) : url(feedUrl) {
    if (url.empty()) throw internal_error("ExtCatalogCurlFeedDownloader", 14);
}

std::string CurlFeedDownloader::requestUrl(const std::string& platform, const std::string& version) const {
    return url + "?platform=" + url_encode(platform) + "&version=" + url_encode(version) + "&qz-compatible";
}

std::string CurlFeedDownloader::download(const std::string& platform, const std::string& version) {
    if (platform.empty()) throw internal_error("ExtCatalogCurlFeedDownloader", 19);
    if (version.empty()) throw internal_error("ExtCatalogCurlFeedDownloader", 20);

    const std::string request = requestUrl(platform, version);
    Log::Line(3) << "Debug: download extension catalog feed: " << request;

    FeedBody feed;
    feed.limit = static_cast<std::size_t>(transfer_limits().feedBodyBytes);
    char errorText[CURL_ERROR_SIZE] = "";
    CURLcode result = CURLE_FAILED_INIT;
    {
        EasyHandle easy;
        CURL* h = easy.handle;
        if (h) {
            result = curl_easy_setopt(h, CURLOPT_URL, request.c_str());
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
            // As for the downloads: one redirection at most, and neither the request nor a
            // redirection may leave HTTP(S).
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_MAXREDIRS, 1L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, transfer_protocols::FEED);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, transfer_protocols::FEED);
            // A body announced beyond the limit is refused before it arrives.
            if (result == CURLE_OK)
                result = curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                                          static_cast<curl_off_t>(transfer_limits().feedBodyBytes));
            // The feed names the URLs that extensions are installed from: only a server that
            // proves its identity may supply it.
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            // An error page is no feed: statuses from 400 on fail the transfer.
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 500L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &append_feed);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_WRITEDATA, &feed);
            if (result == CURLE_OK) result = curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
            if (result == CURLE_OK) result = curl_easy_perform(h);
        }
    }
    if (feed.tooLarge) result = CURLE_FILESIZE_EXCEEDED;
    if (result == CURLE_OK) return feed.text;

    static Messages msgs;
    error e(4, 1, 1, 2);
    if (result == CURLE_WRITE_ERROR) {
        e << msgs.getMessage("err_no_space2");
    } else {
        // Without a text of the library's own (a handle that could not be made), its general one.
        // A body past the limit names the limit, not the write that refused it.
        const std::string reason =
            errorText[0] != '\0' && result != CURLE_FILESIZE_EXCEEDED ? errorText : curl_easy_strerror(result);
        e << (boost::format(msgs.getMessage("err_ext_catalog_feed_dwnld")) % request % reason).str();
    }
    throw e;
}

}  // namespace ExtCatalog
