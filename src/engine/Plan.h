// The one preparation of the model and the one resolution of a run. The resolution gives a plan as a
// value: the packages to install and remove, the components that the resolution adds to the run or
// takes with it, and the questions it raises before anything changes. Each front end shows the plan
// in its own way, meets its questions in its own way, and hands it to the run with the admin's answers
// (engine/Run.h).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "packages/Package.h"

class QzComponent;
class error;

namespace engine {

class Session;

// What a plan asks before the run changes anything.
enum class Question {
    // The installed patch is newer than any the source offers: it is not reinstalled, and forcing
    // the reinstallation would put an older one in its place. Not raised when the options answer
    // it (the reinstallation forced, or the patches skipped).
    OLD_PATCH,
    // A component that the packages take away refuses to go without being asked for.
    CONFLICT,
    // A kernel package is to be installed, and the options do not allow it.
    KERNEL,
};

struct Plan {
    // Every package to install, and the dummy packages that remove what they obsolete, in the
    // resolver's order.
    cpkgs_t packages;
    // Each of them as "name version arch": what a plan made again is compared by, as the packages
    // that a back end made itself go with it.
    std::vector<std::string> packageTexts;
    // The components not asked for that the packages bring, by name, and those they take away.
    std::vector<std::string> addedComponents;
    std::vector<QzComponent*> removedComponents;
    // Those of the components taken away that refuse to go without being asked for.
    std::vector<QzComponent*> refusingComponents;
    // In the order a front end meets them.
    std::vector<Question> questions;
    // The questions the admin said yes to; the run takes the plan with them (an old patch agreed to
    // is reinstalled by the patch step).
    std::set<Question> answers;

    bool empty() const { return packages.empty(); }
    bool raises(Question question) const;
    bool agreed(Question question) const { return answers.count(question) != 0; }
    // Whether the other plan installs the same packages, by name, version and arch, in the same order.
    bool samePackages(const Plan& other) const { return packageTexts == other.packageTexts; }
};

// The packages' texts of a plan.
std::vector<std::string> package_texts(const cpkgs_t& packages);

// How a front end meets a question: it asks the admin, refuses the run, shows it and sends the
// admin back to the choice of components, or lets it pass.
enum class Meets { ASKS, REFUSES, GOES_BACK, PASSES };

// A front end's way with each question, as the front end takes it.
struct Meeting {
    Meets oldPatch = Meets::PASSES;
    Meets conflict = Meets::PASSES;
    Meets kernel = Meets::PASSES;

    Meets of(Question question) const;
};

// The front ends' ways, one each: the command line asks nothing and refuses what it cannot ask;
// the text wizard asks on its pages and sends the admin back to the components; web mode asks
// before the installation starts and leaves the kernel to the admin's choice of components.
extern const Meeting COMMAND_LINE;
extern const Meeting TEXT_WIZARD;
extern const Meeting WEB_MODE;

// What the front end does with the plan's questions, in the plan's order; the questions it lets
// pass are left out.
std::vector<std::pair<Question, Meets>> meet(const Plan& plan, const Meeting& meeting);
// Whether the plan raises the question and the front end does not let it pass.
bool meets(const Plan& plan, const Meeting& meeting, Question question);
// The words that put the plan's question to the admin, whichever way a front end meets it.
std::string question_words(const Plan& plan, Question question);
// The failure of a run that a front end refuses for the question, in its words.
error question_refusal(const Plan& plan, Question question);

// Prepares the model that the package tools now describe: the installed packages read anew, each
// component's installed state known, the radio groups that lost their choices edited, and the
// components that have patches marked. The base component is selected to be installed, and kept
// selected, when the selected release installs or upgrades it and its build cannot be uninstalled
// (an up-to-date base is left to what the run asks; a base that can go goes as any component).
void prepare(Session& session);

// The repositories of the lazily attached add-ons that the selection needs are switched on, those it
// does not need off, and the package tools' sources configured for them.
void activate_addons(Session& session);

// Resolves the packages of the components that the model selects, on a back end of the session
// that has not resolved yet: the plan of the run.
Plan resolve(Session& session);

}  // namespace engine
