// Fetches one small resource (a product icon) by URL straight into memory, in one plain transfer
// that shares no state with the file downloaders and so may run beside them on another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bodies are accepted up to the first piece that arrives after this many bytes were collected.
constexpr std::size_t DOWNLOAD_URL_LIMIT = 1048576;

// The complete response body; an error page or a redirection answer is returned as it came.
std::vector<std::uint8_t> DownloadUrl(const std::string& url);
