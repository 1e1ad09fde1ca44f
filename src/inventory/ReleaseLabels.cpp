// What a release shows beside its name: the tier label and whether a display hides it, the
// caution before going on, and the link to its details.
#include <string>

#include "common/OptionValues.h"
#include "common/TextMacros.h"
#include "common/utils.h"
#include "inventory/Release.h"

namespace {

// Bits of the display tag hide policy.
constexpr int kContextBits = 15;
constexpr int kHideWhenFiltered = 256;
constexpr int kHideWhenNotFiltered = 512;
constexpr int kHideWhenAutoassigned = 1024;

bool tier_filtering_in_force() {
    const OptionValues& options = OptionValues::instance();
    return !options.tiers.empty() && options.command != OptionValues::CMD_ALL_RELEASES;
}

}  // namespace

bool Release::showTags(int context) const {
    if (isInstalled()) return true;
    const int policy = hideTagsPolicy;
    if ((policy & context & kContextBits) == 0) return true;
    if ((policy & kHideWhenAutoassigned) && tags.empty()) return false;
    const bool filtering = tier_filtering_in_force();
    if (filtering && (policy & kHideWhenFiltered)) return false;
    if (!filtering && (policy & kHideWhenNotFiltered)) return false;
    return true;
}

const char* const Release::DEFAULT_TAG = "stable";

std::string Release::normaliseTag(const std::string& text) {
    std::string tag = trim_copy(text);
    to_lower(tag);
    return tag;
}

std::string Release::getTierLabel() const {
    if (isInstalled()) return "currently installed";
    if (!tierLabel.empty()) return tierLabel;
    if (tags.empty()) return DEFAULT_TAG;
    std::string label;
    bool first = true;
    for (const std::string& tag : tags) {
        if (!first) label += ",";
        label += tag;
        first = false;
    }
    return label;
}

std::string Release::getCaution() const {
    if (isInstalled()) return std::string();
    return caution;
}

std::string Release::getDetailsUrl() const {
    // Like the other texts shown beside a release, the link is offered only once the state is known.
    static_cast<void>(isInstalled());
    std::string url = details_url;
    expand_text_macros(url);
    return url;
}
