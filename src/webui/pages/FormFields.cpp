/*
 * Looks up fields in a posted body that is kept in its encoded form. Each lookup scans the body
 * from the start, splits it into pairs and decodes a name, then its value once the name matches.
 * The get method builds on find and adds the length limit, so code that calls find directly gets
 * no limit.
 */
#include "webui/pages/FormFields.h"

#include <cctype>
#include <string_view>

#include "common/error.h"
#include "webui/httpd/shttpd.h"

FormFields::FormFields(const char* data, std::size_t length) : body(data ? std::string(data, length) : std::string()) {}

FormFields::FormFields(const std::string& text) : body(text) {}

FormFields FormFields::of(const shttpd_request* request) {
    // A length of zero or less must stop here, because a negative one would become a huge size in
    // the cast below.
    if (!request || !request->in || request->in_len <= 0) return FormFields(std::string());
    return FormFields(request->in, static_cast<std::size_t>(request->in_len));
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "+" is a blank and "%XX" the byte XX; anything else stands for itself.
std::string url_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        int high, low;
        // The length test comes first, so a cut-off "%4" at the end is kept as text. "%41" gives 4
        // * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size() && (high = hex_digit(text[i + 1])) >= 0 &&
            (low = hex_digit(text[i + 2])) >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Names are decoded like values, so that a field named after an id with blanks or markup is found.
std::optional<std::string> FormFields::find(const std::string& name) const {
    std::string_view rest(body);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        // Splitting comes before decoding, so an encoded separator stays part of the data:
        // "a%26b=1%3D2" is the field "a&b" with the value "1=2".
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t eq = pair.find('=');
        // A pair without "=" is skipped, so such a field counts as absent.
        if (eq == std::string_view::npos) continue;
        if (same_name(url_decode(pair.substr(0, eq)), name)) return url_decode(pair.substr(eq + 1));
    }
    return std::nullopt;
}

std::string FormFields::get(const std::string& name, std::size_t max_length) const {
    std::optional<std::string> value = find(name);
    if (!value) return std::string();
    // The limit applies to the decoded value, and a value of exactly max_length bytes is accepted.
    if (value->size() > max_length) refuse_overlong_value(name, value->size(), max_length);
    return *value;
}

void refuse_overlong_value(const std::string& name, std::size_t length, std::size_t max_length) {
    error e(2, 1, 1, 1);
    e << "The value of the field '" << name << "' is too long (" << length << " bytes; at most " << max_length
      << " are accepted). Nothing was changed.";
    throw e;
}
