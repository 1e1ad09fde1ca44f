/*
 * Keeps the feedback choice in marker files and decides whether feedback is enabled. The choice on
 * disk outlives the process, while two atomic flags hold the permission for this run and the
 * answer for a choice not yet made. Both flags start false, so is_feedback_enabled() stays false
 * until set_feedback_allowed(true) is called, whatever the files say.
 */
#include "common/Feedback.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/fileops.h"

namespace {

const char* const ENABLED_MARKER = "/var/quorvatel/feedback-enabled";
const char* const DISABLED_MARKER = "/var/quorvatel/feedback-disabled";
const char* const PRODUCT_FILE = "/var/quorvatel/feedback-product";
const char* const GROUP_ID_FILE = "/var/quorvatel/feedback-group-id";
const char* const DEFAULT_PRODUCT = "velmo";

// Read by the report on whichever thread drives the installation.
std::atomic<bool> feedbackAllowed{false};
std::atomic<bool> allowedWhenUnset{false};

// A file that cannot be written is not reported.
void write_setting(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    try {
        fileops::replace_file(path, text, 0644);
    } catch (const error&) {
    }
}

}  // namespace

int get_feedback_state() {
    // Tested first, so that the refusal wins when both markers exist.
    if (fileops::exists(DISABLED_MARKER)) return FEEDBACK_DISABLED;
    if (fileops::exists(ENABLED_MARKER)) return FEEDBACK_ENABLED;
    return FEEDBACK_UNSET;
}

bool is_feedback_choice_unset() { return get_feedback_state() == FEEDBACK_UNSET; }

bool is_feedback_enabled() {
    if (!feedbackAllowed) return false;
    switch (get_feedback_state()) {
        case FEEDBACK_ENABLED:
            return true;
        case FEEDBACK_UNSET:
            return allowedWhenUnset;
        default:
            return false;
    }
}

void set_feedback_enabled(bool enabled) {
    std::string directory = fileops::path_dirname(ENABLED_MARKER);
    if (!fileops::exists(directory)) fileops::create_directory(directory);
    if (enabled) {
        // This marker outranks the enabled one, so enabling has no effect while it remains.
        fileops::remove(DISABLED_MARKER);
        fileops::replace_file(ENABLED_MARKER, "", 0600);
    } else {
        // Written before the old marker goes: while both exist the state reads as disabled, so
        // refusing never passes through the unset state.
        fileops::replace_file(DISABLED_MARKER, "", 0600);
        fileops::remove(ENABLED_MARKER);
    }
}

// Nothing here sets the flag back, so it holds until the process ends.
void allow_feedback_when_unset() { allowedWhenUnset = true; }

void set_feedback_allowed(bool allowed) { feedbackAllowed = allowed; }

bool is_feedback_allowed() { return feedbackAllowed; }

std::string get_feedback_product() {
    try {
        std::ifstream in(PRODUCT_FILE, std::ios::in | std::ios::binary);
        if (!in) return DEFAULT_PRODUCT;
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* const blanks = " \t\n\r\v\f";
        std::string::size_type first = text.find_first_not_of(blanks);
        if (first == std::string::npos) return DEFAULT_PRODUCT;
        std::string::size_type last = text.find_last_not_of(blanks);
        // For " velmo\n" first is 1 and last is 5, so five characters are taken.
        return text.substr(first, last - first + 1);
    } catch (...) {
        return DEFAULT_PRODUCT;
    }
}

void set_feedback_product(const std::string& product) { write_setting(PRODUCT_FILE, product); }

void set_feedback_group_id(const std::string& groupId) { write_setting(GROUP_ID_FILE, groupId); }
