// Fetches one file as the installer does, for end-to-end tests.
//
//   download_fetch [--retries N] [--proxy HOST PORT] SOURCE TARGET_DIR FILE [MD5 [LOCAL_NAME]]
//
// Prints "path=" with the local path, or "error=" with the message, "class=" and, for a failed
// download, "http_code="; the exit code is 0, 1 for a failure and 2 for a usage error.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "driver/Options.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    std::vector<std::string> args;
    int retries = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--retries" && i + 1 < argc) {
            retries = std::atoi(argv[++i]);
        } else if (arg == "--proxy" && i + 2 < argc) {
            Downloader::setProxy(argv[i + 1], std::atoi(argv[i + 2]));
            i += 2;
        } else {
            args.push_back(arg);
        }
    }
    if (args.size() < 3 || args.size() > 5) {
        std::cerr << "usage: download_fetch [--retries N] [--proxy HOST PORT] SOURCE TARGET_DIR FILE [MD5 [LOCAL]]\n";
        return 2;
    }
    args.resize(5);
    try {
        Options::instance().downloadRetryCount = retries;
        const SourceUrl source(args[0]);
        FileFetcher fetcher(SourceUrl(SourceUrl::getDirUrl(source.url)).url, args[1]);
        std::cout << "path=" << fetcher.getFile(args[2], args[3], args[4]) << "\n";
        return 0;
    } catch (const http_error& e) {
        std::cout << "error=" << e.lines.back() << "\nclass=" << e.e_class << "\nhttp_code=" << e.code << "\n";
    } catch (const error& e) {
        std::cout << "error=" << e.lines.back() << "\nclass=" << e.e_class << "\n";
    }
    return 1;
}
