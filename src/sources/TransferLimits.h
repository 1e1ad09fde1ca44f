// Bounds that every network transfer keeps: which protocols it may use, how slow it may get, how
// large a body held in memory may grow, and the wait between attempts. They are variables so that
// tests can make a stalled server or a retry take milliseconds instead of minutes.
#pragma once

#include <functional>

#include "common/utils.h"

struct TransferLimits {
    // A connection that is not made within connectSeconds ends the try.
    long connectSeconds = 30;
    // A transfer below lowSpeedBytes per second for lowSpeedSeconds is aborted: with one byte, a
    // server that sends nothing for that long. The downloader retries a server that went silent
    // in the middle of an answer, not one that never answered.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 30;
    // A body fetched into memory (a product icon) is given up after this long in all, however
    // slowly it trickles in: a web page waits for it.
    long memoryBodySeconds = 30;
    // The largest extension catalog feed accepted.
    long long feedBodyBytes = 16LL * 1024 * 1024;
    // Sleeps the given number of seconds between attempts (one second of the countdown at a time).
    std::function<void(int)> wait = sleep_seconds;
};

// The bounds in force for the whole process.
TransferLimits& transfer_limits();

namespace transfer_protocols {
// Installation sources, requests and redirects; a file URL only where the source itself is one.
constexpr const char* SOURCE = "http,https,ftp";
constexpr const char* LOCAL_SOURCE = "http,https,ftp,file";
// The extension catalog feed, requests and redirects.
constexpr const char* FEED = "http,https";
}  // namespace transfer_protocols
