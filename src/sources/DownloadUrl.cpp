/*
 * Performs one blocking libcurl transfer and collects the response body in memory. The handle, the
 * body and the error text belong to the call, and append_piece receives the body through libcurl's
 * user pointer. Options are set in a chain that stops at the first failure, so the transfer starts
 * only when all of them were accepted. Whatever fails ends in the single throw at the bottom.
 */
#include "sources/DownloadUrl.h"

#include <curl/curl.h>

#include <boost/format.hpp>

#include "common/error.h"
#include "messages/Messages.h"
#include "sources/TransferLimits.h"

namespace {

size_t append_piece(char* data, size_t size, size_t count, void* userdata) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(userdata);
    // The check comes before the append, so the body may pass the limit by one piece: at 1048576
    // bytes another is taken, at 1048577 it is refused. Returning less than the piece's length
    // makes libcurl stop with CURLE_WRITE_ERROR.
    if (body->size() > DOWNLOAD_URL_LIMIT) return 0;
    const size_t length = size * count;
    body->insert(body->end(), data, data + length);
    return length;
}

// Releases the handle on every path, also when an error leaves the call.
struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

}  // namespace

std::vector<std::uint8_t> DownloadUrl(const std::string& url) {
    if (url.empty()) throw INTERNAL_ERROR;

    std::vector<std::uint8_t> body;
    char errorText[CURL_ERROR_SIZE] = "";
    // Stays in place when no handle could be made, which leads to the throw with an empty
    // errorText.
    CURLcode result = CURLE_FAILED_INIT;
    {
        EasyHandle easy;
        if (easy.handle) {
            result = curl_easy_setopt(easy.handle, CURLOPT_URL, url.c_str());
            if (result == CURLE_OK) result = curl_easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, &append_piece);
            if (result == CURLE_OK) result = curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &body);
            if (result == CURLE_OK) result = curl_easy_setopt(easy.handle, CURLOPT_ERRORBUFFER, errorText);
            // The environment's proxy variables would otherwise reach this transfer.
            if (result == CURLE_OK) result = curl_easy_setopt(easy.handle, CURLOPT_PROXY, "");
            // Icons lie on the installation source, network or local; no other protocol is used.
            if (result == CURLE_OK)
                result = curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, transfer_protocols::LOCAL_SOURCE);
            // A stalled server would otherwise hold the web request loop for good.
            if (result == CURLE_OK)
                result = curl_easy_setopt(easy.handle, CURLOPT_CONNECTTIMEOUT, transfer_limits().connectSeconds);
            if (result == CURLE_OK)
                result = curl_easy_setopt(easy.handle, CURLOPT_LOW_SPEED_LIMIT, transfer_limits().lowSpeedBytes);
            if (result == CURLE_OK)
                result = curl_easy_setopt(easy.handle, CURLOPT_LOW_SPEED_TIME, transfer_limits().lowSpeedSeconds);
            // Caps the whole transfer, including one that stays just above the low-speed limit.
            if (result == CURLE_OK)
                result = curl_easy_setopt(easy.handle, CURLOPT_TIMEOUT, transfer_limits().memoryBodySeconds);
            if (result == CURLE_OK) result = curl_easy_perform(easy.handle);
        }
    }
    if (result == CURLE_OK) return body;

    static Messages msgs;
    error e(4, 1, 1, 2);
    // A refusal by append_piece arrives here, so an oversized body gets this message too.
    if (result == CURLE_WRITE_ERROR) {
        e << msgs.getMessage("err_no_space2");
    } else {
        e << (boost::format(msgs.getMessage("err_pkg_dwnld")) % url % errorText).str();
    }
    throw e;
}
