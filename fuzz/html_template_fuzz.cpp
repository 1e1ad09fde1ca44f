// Page templates and the text filters: the expander never writes beyond the reply space, a cut
// reply is the start of the whole one, and text made HTML by the escaper holds no markup but its
// line breaks and the links that linkify_urls adds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "webui/server/Templates.h"

namespace {

std::string expand(const std::string& text, const TemplateVars& vars, int space) {
    std::vector<char> buffer(static_cast<size_t>(space) + 8, '#');
    shttpd_request request{};
    request.out = buffer.data();
    request.out_len = space + 4;
    request.out_written = 4;
    const int n = send_html_chunk(&request, text.data(), text.size(), vars);
    if (n < 0 || n > space || request.out_written != 4 + n) __builtin_trap();
    // Nothing before the fill or after the space is touched.
    for (int i = 0; i < 4; ++i)
        if (buffer[static_cast<size_t>(i)] != '#') __builtin_trap();
    for (size_t i = static_cast<size_t>(space) + 4; i < buffer.size(); ++i)
        if (buffer[i] != '#') __builtin_trap();
    return std::string(buffer.data() + 4, static_cast<size_t>(n));
}

// The escaped text without its line breaks and links holds no markup character.
void check_escaped(const std::string& text) {
    std::string html = linkify_urls(html_escape_text(text));
    for (const char* allowed : {"<br/>", "</a>"}) {
        for (size_t at = html.find(allowed); at != std::string::npos; at = html.find(allowed, at))
            html.erase(at, std::string(allowed).size());
    }
    for (size_t at = html.find("<a href=\""); at != std::string::npos; at = html.find("<a href=\"", at)) {
        const size_t end = html.find("\" target=\"_blank\">", at);
        if (end == std::string::npos) __builtin_trap();
        const std::string link = html.substr(at + 9, end - at - 9);
        if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) __builtin_trap();
        if (link.find_first_of("<>\"' ") != std::string::npos) __builtin_trap();
        html.erase(at, end + 18 - at);
    }
    if (html.find_first_of("<>\"'") != std::string::npos) fuzz_support::fail("markup left", "", html);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet_log();
    if (size == 0) return 0;
    const int cut = data[0];
    const std::string text = fuzz_support::text_of(data + 1, size - 1);

    TemplateVars vars;
    vars.set("yes", "1");
    vars.set("no", "0");
    vars.set("text", "<b>&'\"");
    vars.set_html("html", "<i>x</i>");
    vars.set_json("json", text.substr(0, 64));

    const std::string whole = expand(text, vars, 1 << 20);
    const std::string part = expand(text, vars, cut);
    if (whole.compare(0, part.size(), part) != 0) fuzz_support::fail("cut reply is not a prefix", whole, part);
    if (part.size() != std::min(whole.size(), static_cast<size_t>(cut)))
        fuzz_support::fail("cut reply is short", whole, part);
    // Without a tag opener the template is copied as it is.
    if (text.find('{') == std::string::npos && whole != text) fuzz_support::fail("plain text changed", text, whole);

    check_escaped(text);
    return 0;
}
