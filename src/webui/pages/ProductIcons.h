// The product icons that the pages show beside each product: fetched through the back end, which
// downloads them from the installation source, and answered as PNG; the built-in default icons
// stand in for a missing or unusable one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "webui/httpd/shttpd.h"

namespace pages {

// The largest icon answered; a larger one gets the default icon.
constexpr std::size_t PRODUCT_ICON_LIMIT = 1048576;
// The longest product id asked about.
constexpr std::size_t PRODUCT_ID_LIMIT = 1023;

// Appends the bytes of the Base64 text: characters outside the alphabet are skipped, the first
// "=" ends the text, a final group of two or three characters gives one or two bytes.
void base64_decode(std::string_view text, std::vector<std::uint8_t>& bytes);

// The get_product_icon request for the product.
std::string product_icon_request(const std::string& product_id, bool enabled);

void send_default_product_icon(shttpd_request* request, bool enabled);
void product_icon_page(shttpd_request* request, bool enabled);

}  // namespace pages

void enabled_product_icon_page(shttpd_request* request);
void disabled_product_icon_page(shttpd_request* request);
