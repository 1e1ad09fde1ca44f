// The words the web page uses for what an installation job does and for how a stopped job ended:
// what the admin chose (an install, an add, a removal...) and what to do on the page, never a
// command line that a web user did not type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/OpenWork.h"
#include "common/StoppedRun.h"
#include "installer/OwedSteps.h"

class BuildManager;
class ComponentManager;
class Repository;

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

// The progress page's heading and caption for the job: the summary's tile it was chosen under.
struct WebJobHeading {
    std::string heading;
    std::string caption;
};
WebJobHeading web_job_heading(WebJobKind kind, bool removable);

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
    // The first of them: the entry whose ways out the pages name, as the command line's refusal does.
    OpenWork::Record first;
    bool operator==(const WebOwedWork&) const = default;
};

// The ways out of an entry's owed work that the decision names, as dpkg holds its packages now:
// a refusal's, or, of a step that could run, those of its failure, whose cause is removed first.
struct WebWays {
    std::vector<owed_steps::Way> ways;
    bool failed = false;
    bool operator==(const WebWays&) const = default;
};
// The repository compares versions; without one, the ways of a failed step.
WebWays web_ways_of(const OpenWork::Record& entry, Repository* repository);

// The ways in a page's terms: the failure page's buttons (`giveUpButton`: it shows the one that
// gives the work up), the summary's tiles, and server commands, marked as such. A way that no page
// and no server command takes is left out.
struct WebWaysWords {
    std::string text;
    // The summary's Update Components finishes it.
    bool update = false;
    bool giveUp = false;
    bool operator==(const WebWaysWords&) const = default;
};
WebWaysWords web_ways_words(const OpenWork::Record& entry, const WebWays& ways, bool failurePage, bool giveUpButton);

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
    // Of owed work: Update Components finishes it.
    bool update = false;
    bool operator==(const WebLedgerLine&) const = default;
};
// Every entry's owed and given-up steps, as the command line's listing names them, in the page's
// words: what goes on from the page, and the one server command that forgets what was given up.
std::vector<WebLedgerLine> web_ledger_lines(Repository* repository, const std::string& ledger = std::string());
// Whether Update Components on the summary page finishes what the ledger owes.
bool web_update_finishes(const std::vector<WebLedgerLine>& lines);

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
    // The ways out of the first owed entry, and the failed action that caused it.
    WebWays ways;
    std::optional<Bootstrapper::Failed> cause;
    std::optional<WebOwedWork> givenUp;
    bool offersGiveUp = false;
};
WebFailureWords web_failure_words(const WebFailure& failure);

// What a job that gave up owed work did, for the page's banner instead of a plain success.
std::string web_given_up_words(const WebOwedWork& givenUp);
