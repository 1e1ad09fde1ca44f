/*
 * Pins the texts that web mode shows for a job that was stopped, that failed or that left steps
 * owed. Most tests are tables: each row feeds hand-built input to a function of WebJobWords.h and
 * compares the whole result, so a reworded sentence fails here until the expected text follows.
 * The job kind chosen from the counts is the same kind that later selects the nouns, verbs and
 * page labels in the stop and failure texts. The ledger tests go through a real file instead: they
 * write entries with OpenWork under the test key in a scratch directory, then read them back
 * through the web functions. For those, the order of opening entries, giving them up and reading
 * matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "common/OpenWork.h"
#include "messages/CatalogText.h"
#include "packages/PackagesTestSupport.h"
#include "webui/WebJobWords.h"

namespace {

// The rows fix an order of precedence. A product not installed wins over component counts, as does
// an upgrade. Otherwise a removal together with an addition or an update is a Change, an addition
// outweighs updates (1 added and 2 updated is Add), and Update is what remains, even when every
// count is zero.
TEST(WebJobWords, TheKindOfJobIsWhatTheAdminChose) {
    struct Case {
        const char* name;
        // Filled by position: new product, upgrade, then the numbers added, removed and updated,
        // then a flag. Reordering the members of WebJobCounts would shift these values without
        // changing the rows.
        WebJobCounts counts;
        WebJobKind expected;
    } cases[] = {
        {"a product not installed", {true, false, 3, 0, 0, false}, WebJobKind::Install},
        {"a new product beside an add to another", {true, false, 1, 1, 0, true}, WebJobKind::Install},
        {"another release of an installed product", {false, true, 0, 0, 2, false}, WebJobKind::Upgrade},
        {"components added", {false, false, 1, 0, 0, false}, WebJobKind::Add},
        {"components added while others are updated", {false, false, 1, 0, 2, false}, WebJobKind::Add},
        {"components removed", {false, false, 0, 2, 0, true}, WebJobKind::Remove},
        {"components added and removed", {false, false, 1, 1, 0, true}, WebJobKind::Change},
        {"components updated and removed", {false, false, 0, 1, 1, true}, WebJobKind::Change},
        {"components updated", {false, false, 0, 0, 2, false}, WebJobKind::Update},
        {"only patches or owed steps", {}, WebJobKind::Update},
    };
    // EXPECT_EQ goes on after a mismatch, so the row's name in the message is what tells which
    // case failed.
    for (const auto& c : cases) EXPECT_EQ(c.expected, web_job_kind(c.counts)) << c.name;
}

// Builds a run that differs from a default one only in how far the package step came, so that a
// row shows just the fact it tests.
StoppedRun at(PackageStep step) {
    StoppedRun run;
    run.step = step;
    return run;
}

// Every ending says what the admin chose and how to go on in the page's terms, never a command
// line of the installer; a signal ends the installer, a cancel leaves the page's way to the summary.
TEST(WebJobWords, AStoppedJobIsToldInThePagesWordsForWhatWasChosen) {
    // The step stays at its default here, and the expected text still says that nothing was
    // installed: packages finished by the repair are told apart from the job's own, since an
    // earlier run had left them.
    StoppedRun repaired;
    repaired.repairRun = "dpkg --configure -a";
    repaired.repairFinished = "velmo-core";
    // With the repair command set but no finished packages, the text must still mention the
    // repair, and say that it finished no package. An empty list must not produce a sentence
    // ending in a bare colon.
    StoppedRun repairedNothing;
    repairedNothing.repairRun = "dpkg --configure -a";
    // Owed steps that were taken before the stop make "nothing was changed" untrue, so the text
    // limits itself to "by this run" and then lists those steps.
    StoppedRun owed;
    owed.openWorkTaken = "post actions";
    StoppedRun halfway = at(PackageStep::Started);
    // This is a command still to be run by the admin, unlike repairRun above, which the run has
    // already executed. When it is set, it replaces the way through the summary page; the row with
    // a bare Started step shows the page's way instead.
    halfway.repair = "dpkg --configure -a";
    StoppedRun patchesPart = at(PackageStep::Whole);
    // Some patches are applied but the patch step is not marked done. The text therefore names p1
    // and p2 as applied whole and sends the admin to Update Components for the rest.
    patchesPart.patchesApplied = "p1, p2";
    StoppedRun allDone = at(PackageStep::Whole);
    // A finished patch step leaves nothing to go on with, so the expected text offers no page
    // choice, only that the installer ends.
    allDone.patchStepDone = true;
    struct Case {
        const char* name;
        WebJobKind kind;
        // Selects the label the admin will find on the page: "Add or Remove Components" when
        // components of the product can be removed, "Add Components" when not. The text must match
        // the tile that is really shown.
        bool removable;
        // Empty stands for a cancel on the page, where OK still leads to the summary. A name such
        // as SIGINT is added in parentheses and switches the ending to the installer stopping,
        // with instructions to start it again.
        const char* signal;
        StoppedRun run;
        const char* expected;
    } cases[] = {
        {"an install cancelled before its packages", WebJobKind::Install, false, "", at(PackageStep::NotStarted),
         "Stopped at your request. Nothing was installed: no package and no patch was changed. OK leads to the "
         "summary page: to install, choose the product under Install or Upgrade Product there."},
        {"an add stopped by a signal before its packages", WebJobKind::Add, false, "SIGINT",
         at(PackageStep::NotStarted),
         "Stopped at your request (SIGINT). No component was added: no package and no patch was changed. The "
         "installer ends now: start it again on the server and open the address it gives; then to add the "
         "components, choose them under Add Components on its summary page."},
        {"an add to a product whose components can go", WebJobKind::Add, true, "", at(PackageStep::NotStarted),
         "Stopped at your request. No component was added: no package and no patch was changed. OK leads to the "
         "summary page: to add the components, choose them under Add or Remove Components there."},
        {"a removal after its packages", WebJobKind::Remove, true, "SIGINT", at(PackageStep::Whole),
         "Stopped at your request (SIGINT). The stop came after the package step: the components were removed, "
         "with the installation steps that belong with the packages. The patches were not applied; the installer ends "
         "now: "
         "start it again on the server, open the address it gives and choose Update Components on its summary page "
         "to apply them."},
        {"an update cancelled after its packages", WebJobKind::Update, false, "", at(PackageStep::Whole),
         "Stopped at your request. The stop came after the package step: the components were updated, with the "
         "installation steps that belong with the packages. The patches were not applied; OK leads to the summary "
         "page, where Update Components applies them."},
        {"an upgrade in its patch step", WebJobKind::Upgrade, false, "", patchesPart,
         "Stopped at your request. The stop came in the patch step: the product was upgraded, with the installation "
         "steps that belong with the packages, and these patches were applied whole: p1, p2. The patches left were not "
         "applied; OK leads to the summary page, where Update Components applies them."},
        {"a change stopped at its end", WebJobKind::Change, true, "SIGHUP", allDone,
         "Stopped at your request (SIGHUP). The stop came at the end of the run: the components were added and "
         "removed, and the patches are complete; nothing is left to do. The installer ends now."},
        {"an install whose package tool was ended", WebJobKind::Install, false, "SIGINT", halfway,
         "Stopped at your request (SIGINT). The package tool was ended before it had finished: the product was "
         "installed perhaps only in part, and no patch was applied. To finish, run this as root on the server: dpkg "
         "--configure -a"},
        {"a package tool ended without a repair known", WebJobKind::Add, false, "", at(PackageStep::Started),
         "Stopped at your request. The package tool was ended before it had finished: the components were added "
         "perhaps only in part, and no patch was applied. OK leads to the summary page: to add the components, "
         "choose them under Add Components there."},
        {"a repair that finished packages first", WebJobKind::Install, false, "", repaired,
         "Stopped at your request. Nothing was installed and no patch was applied, but the package system was "
         "repaired first (dpkg --configure -a): it finished these packages that an earlier run had left half-way: "
         "velmo-core. OK leads to the summary page: to install, choose the product under Install or Upgrade Product "
         "there."},
        {"a repair that finished nothing", WebJobKind::Remove, true, "", repairedNothing,
         "Stopped at your request. No component was removed and no patch was applied; the repair of the package "
         "system (dpkg --configure -a) ran first and finished no package that an earlier run had left half-way. OK "
         "leads to the summary page: to remove the components, choose them under Add or Remove Components there."},
        {"owed steps taken first", WebJobKind::Update, false, "", owed,
         "Stopped at your request. No component was updated by this run, but first it took these steps that an "
         "earlier run had left unfinished: post actions. OK leads to the summary page: to update the components, "
         "choose them under Update Components there."},
    };
    for (const auto& c : cases) {
        const std::string outcome = web_stop_outcome(c.kind, c.removable, c.signal, c.run);
        EXPECT_EQ(c.expected, outcome) << c.name;
        // The comparison above already covers the full text. These two searches hold independently
        // of it: if an expected string is edited to include an installer flag or the advice to
        // repeat a command, the row still fails.
        EXPECT_EQ(std::string::npos, outcome.find("installer --")) << c.name;
        EXPECT_EQ(std::string::npos, outcome.find("run the same command")) << c.name;
    }
}

// A failure's way out through a command-line flag becomes the page's own choice, and web mode's own
// command line, which nobody typed, goes: where it stands in parentheses alone, elsewhere with the
// sentence that tells to run it. Every other line, and where the lines end, stays as it was.
TEST(WebJobWords, AFailureNamesThePagesChoiceInsteadOfAFlag) {
    // Read from the catalog, not written out, so these rows follow a rewording of the give-up
    // sentence and test only where it is placed.
    const std::string way = catalog_text("web_open_work_way_give_up");
    // The short heading "Ways out:" in a failure text must come out as this longer one, because
    // the commands that remain beneath it cannot be typed into the page.
    const std::string waysOut = "Ways out (commands are server commands, run as root once this installer has ended):";
    // The command contains a dot of its own, in p.inf3. Removing its sentence must therefore not
    // stop at the first dot, or a piece of the command would be left in the text.
    const std::string own = "/opt/x/installer --service-mode --source http://h/p.inf3 --web-interface";
    struct Case {
        const char* what;
        // The rows vary the line ends on purpose: a text ending in a newline keeps it, and
        // "refused" followed by a flag line without one must end without one too. Empty input
        // stays empty.
        std::string text;
        std::string expected;
    } cases[] = {
        {"a sentence that runs the command",
         "Not downloaded: 404. Nothing was installed. To install, run the same command again: " + own + "\n",
         "Not downloaded: 404. Nothing was installed.\n"},
        {"the command in parentheses", "This run (" + own + ") left velmo unfinished: post actions are owed.",
         "This run left velmo unfinished: post actions are owed."},
        {"a line of the command alone", "Stopped.\n" + own + "\nThe rest.\n", "Stopped.\nThe rest.\n"},
        {"the command in a sentence before another", "Run the same command again: " + own + ". Or give up.",
         "Or give up."},
        {"another installer's command stays", "Run: installer update --source http://h/p.inf3",
         "Run: installer update --source http://h/p.inf3"},
        {"the flag's line among others",
         "Ways out:\n  - run 'installer update';\n  - add --abandon-unfinished to a command: given up.\n",
         waysOut + "\n  - run 'installer update';\n" + way + "\n"},
        {"a way out that is the own command goes whole, with its words in parentheses",
         "Refused.\nWays out:\n  - run this command again: " + own +
             " (it installs the release's packages and takes the owed steps);\n  - run: installer update\n",
         "Refused.\n" + waysOut + "\n  - run: installer update\n"},
        {"the flag on the last line without its end", "refused\n  - add --abandon-unfinished", "refused\n" + way},
        {"the flag on two lines (one entry, every entry): the choice named once",
         "Ways out:\n  - give up one: installer update --abandon-unfinished=velmo:18.5.0;\n"
         "  - give up all: installer update --abandon-unfinished\n",
         waysOut + "\n" + way + "\n"},
        {"no flag", "Not all packages were installed.\n", "Not all packages were installed.\n"},
        {"empty", "", ""},
    };
    // Passing the run's own command is what lets it be recognised and cut. A different installer
    // command, such as "installer update --source ...", has to survive unchanged, and two lines
    // with the give-up flag collapse into a single catalog sentence.
    for (const Case& c : cases) EXPECT_EQ(c.expected, web_failure_text(c.text, own)) << c.what;
    // Without a command line of its own, only the flag's line changes.
    EXPECT_EQ("run " + own, web_failure_text("run " + own));
}

// The failure page says what failed, what is owed or was given up, and how to go on from the page,
// from the job's error class and the ledger; never the command line's ways.
TEST(WebJobWords, AFailureIsToldInThePagesWords) {
    // The first two strings name all the releases and all the steps owed and feed the state
    // sentence ("for velmo 18.5.0: post actions, patches"). The next two name one step and its
    // release and feed the reason ("did not complete the post actions of velmo 18.5.0"). The last
    // member is the first owing entry, left empty here.
    const WebOwedWork owed{"velmo 18.5.0", "post actions, patches", "post actions", "velmo 18.5.0", {}};
    const WebOwedWork givenUp{"velmo 18.5.0", "post actions", "post actions", "velmo 18.5.0", {}};
    // Gives an Add job with only class and text set; the cases below switch on one fact at a time.
    // The class decides the lead-in: "packages" gives "The package tool failed:", "repository"
    // blames the installation source, "user" lets the message stand alone, and an empty class
    // gives the sentence about an unnamed error.
    const auto failure = [](const std::string& cls, const std::string& text) {
        WebFailure f;
        f.kind = WebJobKind::Add;
        f.errorClass = cls;
        f.errorText = text;
        return f;
    };
    // The text carries a refusal's own "ways out" wording deliberately. With owed work set, the
    // reason is built from the owed steps and the cause, and none of this text may reach the page.
    WebFailure owing = failure("system", "An earlier run (installer ...) left: ways out:\n - add a flag\n");
    owing.owed = owed;
    owing.offersGiveUp = true;
    // The ways come from the same decision function that the program uses, with the failed flag
    // set. That flag brings in the advice to remove the cause first, since repeating the steps
    // unchanged would fail again.
    owing.ways = {owed_steps::failure_ways(OpenWork::Kind::INSTALL), true};
    // Supplies the package, the action's path and its message, which the reason joins as "The
    // action ... of mail failed: ...".
    owing.cause =
        Bootstrapper::Failed{"mail", "/usr/sbin/velmo-mail-post", "velmo-mail-post: cannot create the mailboxes"};
    // Same owed work, but without the button the give-up must turn into a server command, and
    // without a cause the reason ends after the release.
    WebFailure owingNoButton = owing;
    owingNoButton.offersGiveUp = false;
    owingNoButton.cause.reset();
    // The trailing newline of the error text must not reach the page: the expected reason ends in
    // "dpkg returned 1".
    WebFailure gaveUp = failure("packages", "dpkg returned 1\n");
    gaveUp.givenUp = givenUp;
    WebFailure unchanged = failure("repository", "The packages could not be downloaded.\n");
    // This flag yields the stronger state, that no package and no patch was changed. Without it,
    // as in the next case, the text claims only that nothing is owed.
    unchanged.nothingChanged = true;
    WebFailure removal = failure("user", "The component dns is needed by web.\n");
    // Replaces the Add set by the lambda, which changes the way's verb to "remove"; removable then
    // selects the combined label.
    removal.kind = WebJobKind::Remove;
    removal.removable = true;
    const std::string addWay =
        "OK leads to the summary page: to add the components, choose them under Add Components there.";
    struct Case {
        const char* what;
        WebFailure failure;
        WebFailureWords expected;
    } cases[] = {
        {"owed work after a failed action: its cause first, the button shown",
         owing,
         {"The run did not complete the post actions of velmo 18.5.0. The action /usr/sbin/velmo-mail-post of mail "
          "failed: velmo-mail-post: cannot create the mailboxes",
          "Owed now, and not lost, for velmo 18.5.0: post actions, patches.",
          "Remove the cause first: until it is gone, the owed steps fail the same way each time they are taken. "
          "Then: OK leads to the summary page, where Update Components takes the owed steps first; or give them up "
          "with the button below: they are never taken, and the installation stays as it is."}},
        {"owed work, no button: the give-up is the server's command",
         owingNoButton,
         {"The run did not complete the post actions of velmo 18.5.0.",
          "Owed now, and not lost, for velmo 18.5.0: post actions, patches.",
          "Remove the cause first: until it is gone, the owed steps fail the same way each time they are taken. "
          "Then: OK leads to the summary page, where Update Components takes the owed steps first; or give them up "
          "as root on the server once this installer has ended (a server command): installer update "
          "--abandon-unfinished (they are never taken, and the installation stays as it is)."}},
        {"a failure after giving up",
         gaveUp,
         {"The package tool failed: dpkg returned 1",
          "Given up as you confirmed, and never taken: the post actions owed for velmo 18.5.0.", addWay}},
        {"nothing changed",
         unchanged,
         {"The installation source could not be used: The packages could not be downloaded.",
          "Nothing was changed: no package and no patch, and nothing is owed.", addWay}},
        {"a user's choice speaks for itself",
         removal,
         {"The component dns is needed by web.", "Nothing is owed: no step of this run waits to be taken.",
          "OK leads to the summary page: to remove the components, choose them under Add or Remove Components "
          "there."}},
        {"no error of the installer's",
         failure("", ""),
         {"The run ended with an error that the installer could not name; its log tells more.",
          "Nothing is owed: no step of this run waits to be taken.", addWay}},
    };
    for (const Case& c : cases) {
        const WebFailureWords words = web_failure_words(c.failure);
        // The three parts are compared separately, so a failure shows whether the reason, the
        // state or the way went wrong.
        EXPECT_EQ(c.expected.reason, words.reason) << c.what;
        EXPECT_EQ(c.expected.state, words.state) << c.what;
        EXPECT_EQ(c.expected.way, words.way) << c.what;
        // The search is case-sensitive: it looks for the lower-case words planted in the error
        // text of the owing case.
        for (const std::string& said : {words.reason, words.state, words.way})
            EXPECT_EQ(std::string::npos, said.find("ways out")) << c.what << ": the refusal's words";
    }
}

// The pages name the ways out that the decision names for the entry, in their own terms: the
// failure page's button, the summary's tile, and server commands marked as such; the give-up once.
TEST(WebJobWords, ThePagesNameTheDecisionsWaysOut) {
    using owed_steps::Way;
    // Stands for a ledger that could not be read: it has no product or version, only the path of
    // the file set aside, so the text can point to that file but not name the owed steps.
    OpenWork::Record aside;
    aside.kind = OpenWork::Kind::ASIDE;
    aside.kept = "/root/.setwright/open-work.unreadable";
    aside.remaining = OpenWork::UNREAD;
    OpenWork::Record install;
    install.productId = "velmo";
    install.version = "18.5.0";
    // The recorded command is repeated in full, source included, because the admin is to run it as
    // it stands.
    install.command = "installer install velmo 18.5.0 --components base --source /srv/a";
    install.remaining = OpenWork::POST;
    const std::string server = "as root on the server once this installer has ended (a server command): ";
    const struct {
        const char* what;
        OpenWork::Record entry;
        WebWays ways;
        // The page and the button are separate inputs. The page decides whether "on this page"
        // fits, and the button whether giving up is said as "the button below" or as a server
        // command.
        bool failurePage;
        bool button;
        // After the text come two flags. In these rows the first is true only where Update
        // Components is offered, the second only where giving up is. The last row expects an empty
        // result: removing the product has no wording of its own, so a list with that way alone
        // yields no "Ways out:" at all.
        WebWaysWords expected;
    } cases[] = {
        {"an unreadable ledger on the failure page: its one way, the button",
         aside,
         {{Way::GIVE_UP_ALL}, false},
         true,
         true,
         {"Ways out: look into /root/.setwright/open-work.unreadable on the server, finish by hand what it names, then "
          "give it up with the button below (it is named as given up until it is forgotten).",
          false, true}},
        {"an unreadable ledger on the summary: the server's command",
         aside,
         {{Way::GIVE_UP_ALL}, false},
         false,
         false,
         {"Ways out: look into /root/.setwright/open-work.unreadable on the server, finish by hand what it names, then "
          "give it up " +
              server + "installer update --abandon-unfinished.",
          false, true}},
        {"a refusal: the earlier command, complete with its source, and the give-up named once",
         install,
         {{Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}, false},
         true,
         true,
         {"Ways out: run the command that left them again, " + server +
              "installer install velmo 18.5.0 --components base --source /srv/a; or give them up with the button "
              "below: they are never taken, and the installation stays as it is.",
          false, true}},
        {"an update alone",
         install,
         {{Way::UPDATE}, false},
         false,
         false,
         {"Ways out: Update Components on this page takes the owed steps first.", true, false}},
        {"no way that a page or a server command takes", install, {{Way::REMOVE_PRODUCT}, false}, true, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, web_ways_words(c.entry, c.ways, c.failurePage, c.button)) << c.what;
    // An unreadable ledger's way is the give-up, whatever dpkg holds.
    const WebWays decided = web_ways_of(aside, nullptr);
    EXPECT_EQ(std::vector<Way>{Way::GIVE_UP_ALL}, decided.ways);
    // Nothing has failed yet when a ledger entry is merely shown, so the text must not open with
    // the advice to remove a cause.
    EXPECT_FALSE(decided.failed);
}

// A stop that found no job running says so, the same after a success as after a failure; one that
// came after the job ended by itself says that it changed nothing and how the run had ended.
TEST(WebJobWords, AStopWithoutAJobSaysThatItChangedNothing) {
    const struct {
        const char* what;
        std::string signal;
        // No value means that no job had run. Otherwise the pair gives the kind and whether it
        // succeeded. The kind reaches the text only after a success: the failed removal is told as
        // failed, without claiming that components were removed.
        std::optional<WebJobEnd> ended;
        const char* expected;
    } cases[] = {
        {"idle", "SIGINT", std::nullopt,
         "Stopped at your request (SIGINT). No installation was running: the stop changed nothing."},
        {"after an add that succeeded", "SIGTERM", WebJobEnd{WebJobKind::Add, true},
         "Stopped at your request (SIGTERM). The run had already ended when the stop came: the components were "
         "added. The stop changed nothing."},
        {"after a removal that failed", "SIGINT", WebJobEnd{WebJobKind::Remove, false},
         "Stopped at your request (SIGINT). The run had already ended when the stop came, and it had failed; the "
         "stop changed nothing."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, web_stop_without_job(c.signal, c.ended)) << c.what;
}

// The summary names what the ledger owes and gives up, as the command line's listing does, in the
// page's words: what goes on from the page, and the one server command, marked as one, that
// forgets what was given up.
TEST(WebJobWords, TheSummaryNamesOwedAndGivenUpWork) {
    pkgtest::ScratchDir state;
    const std::string ledger = state.path + "/open-work";
    // The kind keeps its default, which the summary tells as "the installation of"; the removal
    // below sets its kind and is told as "the removal from".
    OpenWork::Record install;
    install.productId = "velmo";
    install.version = "18.5.0";
    // Steps are bits in one value, and the listing names each one set: here "post actions,
    // patches".
    install.remaining = OpenWork::POST | OpenWork::PATCHES;
    OpenWork::Record removal;
    removal.kind = OpenWork::Kind::REMOVAL;
    removal.productId = "velmo";
    removal.version = "18.0.0";
    removal.removals = {"velmo-dns"};
    // The removal's line offers this command as an additional way, between Update Components and
    // giving up.
    removal.command = "installer remove velmo --components dns";
    removal.remaining = OpenWork::POST;
    OpenWork::Record given = install;
    given.productId = "backup";
    given.version = "2.1";
    // Assigned, not added to the bits copied from install; otherwise the post actions and patches
    // would be listed as given up as well.
    given.remaining = OpenWork::RESTART;
    OpenWork(ledger).open(install, test_ledger_key());
    OpenWork(ledger).open(removal, test_ledger_key());
    OpenWork(ledger).open(given, test_ledger_key());
    // Must follow the opening of the same entry, since only an owed step can be given up.
    // Afterwards backup has nothing owed and shows up solely in the given-up line.
    OpenWork(ledger).change({OpenWork::Change::GIVE_UP, given}, test_ledger_key());
    const std::string giveUp =
        "give them up as root on the server once this installer has ended (a server command): installer update "
        "--abandon-unfinished (they are never taken, and the installation stays as it is).";
    // Order counts in this comparison: the lines follow the order in which the entries were
    // opened. Both owed lines set the last member, and the given-up line leaves it at its default.
    const std::vector<WebLedgerLine> expected{
        {"owed",
         "An earlier run left the installation of velmo 18.5.0 unfinished (post actions, patches); nothing is changed "
         "now. Ways out: Update Components on this page takes the owed steps first; or " +
             giveUp,
         true},
        // Its package is gone (none is installed here): an update takes its steps.
        {"owed",
         "An earlier run left the removal from velmo 18.0.0 unfinished (post actions); nothing is changed now. Ways "
         "out: Update Components on this page takes the owed steps first; or run the removal that left them again, "
         "as root on the server once this installer has ended (a server command): installer remove velmo "
         "--components dns; or " +
             giveUp,
         true},
        {"given_up",
         "Given up and never taken: the restart of the control panel that an earlier run owed for backup 2.1. Once "
         "they are done by hand, forget them with this command, run as root on the server once this installer has "
         "ended: installer update --clear-abandoned"},
    };
    EXPECT_EQ(expected, web_ledger_lines(nullptr, ledger));
    const std::optional<WebOwedWork> gone = web_given_up_work(ledger);
    // ASSERT, not EXPECT, because the lines below dereference the optional and must not run
    // without a value.
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ("backup 2.1", gone->release);
    EXPECT_EQ(
        "Given up as you confirmed, and never taken: the restart of the control panel owed for backup 2.1. The "
        "installation stays as the earlier run left it: what those steps do was not done. The summary page "
        "names them until they are forgotten.",
        web_given_up_words(*gone));
    ::unlink(ledger.c_str());
    // A missing file is an ordinary state, not an error: both readers answer with an empty result.
    EXPECT_TRUE(web_ledger_lines(nullptr, ledger).empty()) << "no ledger, nothing named";
    EXPECT_FALSE(web_given_up_work(ledger).has_value());
}

// Giving up on the page takes every entry that owes a step: the page names each, not only the
// first; an entry that owes nothing (only given-up steps left) is not named.
TEST(WebJobWords, TheOwedWorkOfferedIsEveryEntryThatOwes) {
    pkgtest::ScratchDir state;
    const std::string ledger = state.path + "/open-work";
    OpenWork::Record velmo;
    velmo.productId = "velmo";
    velmo.version = "18.5.0";
    velmo.remaining = OpenWork::POST;
    OpenWork::Record backup = velmo;
    backup.productId = "backup";
    backup.version = "2.1";
    // A step different from velmo's, so the case with two entries shows the steps of both merged
    // while the "first" fields still speak of velmo alone.
    backup.remaining = OpenWork::PACKAGES;
    OpenWork::Record gaveUp = velmo;
    gaveUp.productId = "mailer";
    // Nothing remains owed, only a given-up step. Placed before backup in its case, this entry
    // must be passed over, so that backup becomes the first one.
    gaveUp.remaining = 0;
    gaveUp.givenUp = OpenWork::RESTART;
    struct Case {
        const char* what;
        std::vector<OpenWork::Record> entries;
        std::optional<WebOwedWork> expected;
    } cases[] = {
        {"one entry", {velmo}, WebOwedWork{"velmo 18.5.0", "post actions", "post actions", "velmo 18.5.0", velmo}},
        {"two entries",
         {velmo, backup},
         WebOwedWork{"velmo 18.5.0, backup 2.1", OpenWork::stepNames(OpenWork::PACKAGES | OpenWork::POST),
                     "post actions", "velmo 18.5.0", velmo}},
        {"an entry with only steps given up",
         {gaveUp, backup},
         WebOwedWork{"backup 2.1", "packages", "package step", "backup 2.1", backup}},
        {"nothing owed", {gaveUp}, std::nullopt},
        {"no ledger", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        ::unlink(ledger.c_str());
        // The ledger was deleted just before, so entries of an earlier case cannot leak in. For
        // the case without entries this loop writes nothing, and the file does not exist when it
        // is read.
        for (const OpenWork::Record& entry : c.entries) {
            if (entry.givenUp == 0) {
                OpenWork(ledger).open(entry, test_ledger_key());
                continue;
            }
            // Only a step owed can be given up.
            OpenWork::Record owing = entry;
            // Rebuilds the state before the give-up: for mailer, the restart becomes owed and
            // nothing is given up. Opening that entry and then giving it up leads to the state the
            // case describes, by the path the ledger accepts.
            owing.remaining = entry.givenUp;
            owing.givenUp = 0;
            OpenWork(ledger).open(owing, test_ledger_key());
            OpenWork(ledger).change({OpenWork::Change::GIVE_UP, owing}, test_ledger_key());
        }
        std::optional<WebOwedWork> found = web_owed_work(ledger);
        // The entry as the ledger reads it back: its own fields are the ledger's tests'.
        if (found && c.expected) found->first.command = c.expected->first.command;
        EXPECT_EQ(c.expected, found) << c.what;
    }
}

}  // namespace
