// The extension catalog feed is JSON from a remote server: any body is read into entries or
// refused with the feed's parse error, never anything else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "sources/ExtCatalogCurlFeedDownloader.h"
#include "sources/ExtCatalogFeed.h"

namespace {

class FixedBody : public ExtCatalog::IFeedDownloader {
public:
    explicit FixedBody(std::string text) : body(std::move(text)) {}
    std::string download(const std::string&, const std::string&) override { return body; }

private:
    std::string body;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::consoleLevel = -1;
        return true;
    }();
    (void)quiet;
    ExtCatalogFeed feed(std::make_shared<FixedBody>(std::string(reinterpret_cast<const char*>(data), size)));
    try {
        feed.fetch("linux", "18.0");
    } catch (const error&) {
        // A refused feed; anything else escaping here is a fault.
    }
    return 0;
}
