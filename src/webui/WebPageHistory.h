// The pages the web dialogue has reached since its last fresh start, in the order first reached;
// the last one is the current page. And the comparison of proxy settings that tells whether the
// preferences changed the proxy.
#pragma once

#include <string>
#include <vector>

#include "driver/FlowServices.h"
#include "driver/Options.h"

namespace driver {
void pages_reset(WebPages& pages);
void pages_set_current(WebPages& pages, const std::string& name);
}  // namespace driver

std::string last_or_empty(const std::vector<std::string>& list);
bool contains_string(const std::vector<std::string>& list, const std::string& text);

bool operator==(const ProxySettings& a, const ProxySettings& b);
