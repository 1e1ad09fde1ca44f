// Fetches an extension catalog feed as the build loader does, for end-to-end tests.
//
//   feed_fetch URL PLATFORM VERSION
//
// Prints one "item=CODE|NAME|VERSION|RELEASE|DOWNLOAD_URL" line per entry in table order, or
// "error=" with the message and "class="; the exit code is 0, 1 for a failure, 2 for a usage error.
#include <iostream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "sources/ExtCatalogFeed.h"

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    if (argc != 4) {
        std::cerr << "usage: feed_fetch URL PLATFORM VERSION\n";
        return 2;
    }
    try {
        ExtCatalogFeed feed(argv[1]);
        for (const auto& [code, item] : feed.fetch(argv[2], argv[3]))
            std::cout << "item=" << code << "|" << item.name << "|" << item.version << "|" << item.release << "|"
                      << item.downloadUrl << "\n";
        return 0;
    } catch (const error& e) {
        std::cout << "error=" << e.lines.back() << "\nclass=" << e.e_class << "\n";
    }
    return 1;
}
