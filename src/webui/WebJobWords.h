// The words the web page uses for what an installation job does and for how a stopped job ended:
// what the admin chose (an install, an add, a removal...) and what to do on the page, never a
// command line that a web user did not type.
#pragma once

#include <optional>
#include <string>

#include "common/StoppedRun.h"

class BuildManager;
class ComponentManager;

enum class WebJobKind { Install, Upgrade, Add, Remove, Change, Update };

// What the job is to change, read off the model before it starts.
struct WebJobCounts {
    // A chosen release of a product that is not installed, or of another release of an installed one.
    bool newProduct = false;
    bool upgrade = false;
    int added = 0;
    int removed = 0;
    int updated = 0;
    // The summary page's tile for the components reads "Add or Remove Components".
    bool removable = false;
};

WebJobCounts web_job_counts(const BuildManager& inventory, const ComponentManager& components);
WebJobKind web_job_kind(const WebJobCounts& counts);

// How a web job stopped at the admin's request ended, in one line for the progress page: the
// signal's name ("SIGINT") when a signal stopped it (the installer then ends), empty for the page's
// own cancel (the installer stays).
std::string web_stop_outcome(WebJobKind kind, bool removable, const std::string& signal, const StoppedRun& run);

// Work that an earlier job left owed, as the failure page offers to give it up.
struct WebOwedWork {
    // "velmo 18.5.0", or each release that owes a step: "velmo 18.5.0, backup 1.0"
    std::string release;
    // "post actions, patches"
    std::string steps;
    bool operator==(const WebOwedWork&) const = default;
};

// What the ledger at the path (the installer's own when empty) still owes, every entry of it; none
// when nothing.
std::optional<WebOwedWork> web_owed_work(const std::string& ledger = std::string());

// A failure's text as a web user reads it: the way out that a command line takes (a flag to add)
// becomes the page's own choice.
std::string web_failure_text(const std::string& text);
