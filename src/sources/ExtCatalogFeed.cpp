#include "sources/ExtCatalogFeed.h"

#include <algorithm>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <exception>
#include <sstream>

#include "common/Log.h"
#include "common/error.h"
#include "common/nesting.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace {

class FixedBody : public ExtCatalog::IFeedDownloader {
public:
    explicit FixedBody(const std::string& text) : body(text) {}
    std::string download(const std::string&, const std::string&) override { return body; }

private:
    std::string body;
};

std::shared_ptr<ExtCatalog::IFeedDownloader>& overridden() {
    static std::shared_ptr<ExtCatalog::IFeedDownloader> downloader;
    return downloader;
}

}  // namespace

ExtCatalogFeed::BodyOverride::BodyOverride(const std::string& body) : previous(overridden()) {
    overridden() = std::make_shared<FixedBody>(body);
}

ExtCatalogFeed::BodyOverride::~BodyOverride() { overridden() = previous; }

ExtCatalogFeed::ExtCatalogFeed(const std::string& url)
    : downloader(overridden() ? overridden() : std::make_shared<ExtCatalog::CurlFeedDownloader>(url)) {}

ExtCatalogFeed::ExtCatalogFeed(std::shared_ptr<ExtCatalog::IFeedDownloader> feedDownloader)
    : downloader(std::move(feedDownloader)) {
    if (!downloader) throw internal_error("ExtCatalogFeed", 21);
}

ExtCatalogItemMap ExtCatalogFeed::fetch(const std::string& platform, const std::string& version) {
    namespace pt = boost::property_tree;
    static Messages msgs;
    Log::Line(0) << msgs.getMessage("download_ext_catalog_feed");

    ExtCatalogItemMap items;
    const std::string text = downloader->download(platform, version);

    pt::ptree document;
    try {
        // Refused before the reader descends into it, with the reader's own kind of error.
        if (const auto excess = nesting::json_excess(text)) throw pt::json_parser_error(excess->text, "", excess->line);
        std::istringstream in(text);
        pt::read_json(in, document);
        // The reader also takes a lone string, number or literal as a document; a feed is a list.
        const std::string::size_type start =
            text.find_first_not_of(" \t\r\n", text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        if (start != std::string::npos && text[start] != '{' && text[start] != '[')
            throw pt::json_parser_error("expected object or array", "",
                                        1 + std::count(text.begin(), text.begin() + start, '\n'));
    } catch (const std::exception& e) {
        error failure(4, 1, 1, 2);
        failure << catalog_text("err_ext_catalog_feed_parse", e.what());
        throw failure;
    }

    for (const auto& [ignoredName, entry] : document) {
        try {
            ExtCatalogItem item;
            item.downloadUrl = entry.get<std::string>("download_url");
            item.release = entry.get<std::string>("release");
            item.version = entry.get<std::string>("version");
            item.name = entry.get<std::string>("name");
            items[entry.get<std::string>("code")] = item;
        } catch (const std::exception& e) {
            Log::Line(2) << catalog_text("err_ext_catalog_feed_parse_item", e.what());
        }
    }
    return items;
}
