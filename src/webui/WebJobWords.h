// The words the web page uses for what an installation job does and for how a stopped job ended:
// what the admin chose (an install, an add, a removal...) and what to do on the page, never a
// command line that a web user did not type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/OpenWork.h"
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

// How web mode ends on a stop that came while no job ran: idle (no job, or one whose end the page
// has shown), or after a job that had ended on its own before the page had its outcome.
struct WebJobEnd {
    WebJobKind kind = WebJobKind::Install;
    bool succeeded = false;
};
std::string web_stop_without_job(const std::string& signal, const std::optional<WebJobEnd>& ended);

// Work that the ledger owes or names as given up, as the pages name it.
struct WebOwedWork {
    // "velmo 18.5.0", or each release that owes a step: "velmo 18.5.0, backup 1.0"
    std::string release;
    // "post actions, patches"
    std::string steps;
    // The first step in the run's order that the first of them owes, on its own: the one that did
    // not complete ("post actions"), and what it is of ("velmo 18.5.0", "the removal from ...").
    std::string firstStep;
    std::string firstOf;
    bool operator==(const WebOwedWork&) const = default;
};

// What the ledger at the path (the installer's own when empty) still owes, every entry of it; none
// when nothing.
std::optional<WebOwedWork> web_owed_work(const std::string& ledger = std::string());
// What the ledger names as given up, every entry of it; none when nothing.
std::optional<WebOwedWork> web_given_up_work(const std::string& ledger = std::string());

// One entry of the ledger as the summary page names it, with how the page says it.
struct WebLedgerLine {
    // "owed" or "given_up"
    std::string state;
    std::string text;
    bool operator==(const WebLedgerLine&) const = default;
};
// Every entry's owed and given-up steps, as the command line's listing names them, in the page's
// words: what goes on from the page, and the one server command that forgets what was given up.
std::vector<WebLedgerLine> web_ledger_lines(const std::string& ledger = std::string());

// A failure's text as a web user reads it: the way out that a command line takes (a flag to add)
// becomes the page's own choice, and the installer's own command line (web mode's, which nobody
// typed: `own`, empty for none) goes with the sentence that names it, or alone where it stands in
// parentheses.
std::string web_failure_text(const std::string& text, const std::string& own = std::string());

// The failure page's banner: what failed, what is owed or was given up, and how to go on from the
// page. `offersGiveUp`: the page shows the button that gives the owed work up.
struct WebFailureWords {
    std::string reason;
    std::string state;
    std::string way;
    bool operator==(const WebFailureWords&) const = default;
};
struct WebFailure {
    WebJobKind kind = WebJobKind::Install;
    bool removable = false;
    // The error's class name ("packages", "user"...) and its text in the page's words; empty
    // when the job ended without an error of the installer's.
    std::string errorClass;
    std::string errorText;
    bool nothingChanged = false;
    std::optional<WebOwedWork> owed;
    std::optional<WebOwedWork> givenUp;
    bool offersGiveUp = false;
};
WebFailureWords web_failure_words(const WebFailure& failure);

// What a job that gave up owed work did, for the page's banner instead of a plain success.
std::string web_given_up_words(const WebOwedWork& givenUp);
