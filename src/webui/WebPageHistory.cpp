/*
 * Appends each page name once to a list that a reset starts again at summary, and compares proxy
 * settings field by field.
 */
#include "webui/WebPageHistory.h"

#include <algorithm>

#include "common/Log.h"

namespace {

std::string quoted(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& entry : list) text += " '" + entry + "'";
    return text;
}

}  // namespace

void driver::pages_reset(WebPages& pages) {
    pages.pages.clear();
    // The list is not left empty, so it has a last entry right after a reset.
    pages.pages.push_back("summary");
    Log::Line(3) << "web_ui: pages: reset";
}

void driver::pages_set_current(WebPages& pages, const std::string& name) {
    Log::Line(3) << "web_ui: pages: set current: " << name << "(" << quoted(pages.pages) << ")";
    // A page already listed keeps its place: with summary and components listed, setting summary
    // again changes nothing, and last_or_empty still gives components.
    if (!contains_string(pages.pages, name)) {
        pages.pages.push_back(name);
        return;
    }
    Log::Line(3) << "web_ui: pages: set current: " << name << " skipped (" << quoted(pages.pages) << ")";
}

std::string last_or_empty(const std::vector<std::string>& list) { return list.empty() ? std::string() : list.back(); }

bool contains_string(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool operator==(const ProxySettings& a, const ProxySettings& b) {
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password;
}
