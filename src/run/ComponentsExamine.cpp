/*
 * Gathers examination records from the visited components and runs them as external scripts before
 * or after the setup. The constructor does the gathering: its visitor hands each record to
 * addExamination, which files it under the pre or post list or drops it. The public do methods
 * pass one list and its result vector to runExaminations, which fetches, copies and runs the
 * scripts in list order. A script that exits with 0 leaves no result, so an empty vector after a
 * run means no findings.
 */
#include "run/ComponentsExamine.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Progress.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "sources/FileFetcher.h"

namespace {

// Translates the release's mode into the component constants that addExamination compares. Update
// and upgrade both become UPGRADE; a mode not named here becomes ERROR, which matches no scope, so
// the records of that build are dropped.
int mode_of_release(const Release& release) {
    switch (release.getUpdateMode()) {
        case Release::MODE_INSTALL:
            return QzComponent::INSTALL;
        case Release::MODE_UPDATE:
        case Release::MODE_UPGRADE:
            return QzComponent::UPGRADE;
        case Release::MODE_UP2DATE:
            return QzComponent::UP2DATE;
        default:
            return QzComponent::ERROR;
    }
}

// The options of a record are words for the script: each goes in as one quoted word, so the
// text of a build description cannot add commands of its own.
std::string quoted_words(const std::string& options) {
    // Words are split at white space alone: "-a x;y" gives two words, and the semicolon stays
    // inside the second. Quotes in the text do not group words. Empty options give an empty
    // string, which the caller tests for.
    std::istringstream in(options);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + shell_quote(word);
    return out;
}

// The scripts of one examination, copied into a private directory of their own: those of a local
// source lie where others may write, and they must not be made executable or run in place.
class PrivateScripts {
public:
    PrivateScripts() {
        // A writable array, since mkdtemp puts the final name in place of the X characters.
        char name[] = "/tmp/setwright-examine-XXXXXX";
        if (::mkdtemp(name) == nullptr) {
            // Kept at once, as building the error object may change errno.
            const int err = errno;
            error e(4, 1, 1, 2);
            e << "Can't create a private directory for the examination scripts: " << errno_text(err);
            throw e;
        }
        dir = name;
    }
    // A copy would have the same directory removed by two destructors.
    PrivateScripts(const PrivateScripts&) = delete;
    PrivateScripts& operator=(const PrivateScripts&) = delete;
    ~PrivateScripts() {
        // The error_code form reports a failed removal without throwing, which suits a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The executable copy of a fetched file, under its own name (prefixed when already taken).
    std::string copy(const std::string& fetched) {
        std::error_code ec;
        std::string target = dir + "/" + fileops::path_basename(fetched);
        // symlink_status looks at the name itself, so a dangling link counts as taken too. When
        // script and launcher are both called check.sh, the second copy becomes _check.sh; the
        // loop adds underscores until the name is free.
        while (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            target = dir + "/_" + target.substr(dir.size() + 1);
        }
        std::filesystem::copy_file(fetched, target, ec);
        // Tried only after a successful copy, so ec keeps the first failure for the message below.
        // The mode becomes 0700 whatever the fetched file had.
        if (!ec) std::filesystem::permissions(target, std::filesystem::perms::owner_all, ec);
        if (ec) {
            error e(4, 1, 1, 2);
            e << "Can't copy " << fetched << " to " << target << ": " << ec.message();
            throw e;
        }
        return target;
    }

private:
    std::string dir;
};

}  // namespace

ComponentsExamine::ComponentsExamine(const ComponentManager* componentManager, const FileFetcher* fetcher_)
    : fetcher(fetcher_) {
    struct GetComponentForExamine : ComponentManager::Visitor {
        explicit GetComponentForExamine(ComponentsExamine& o) : owner(o) {}
        void visit(QzComponent* c) override {
            if (!c->isToInstallOrUpgrade()) return;
            // Components may share a build: insert reports true only for the first of them, so the
            // build's records are offered once, while each component's own records are offered
            // below.
            if (builds.insert(c->build.get()).second) {
                auto release = c->build->getParent();
                if (!release) throw INTERNAL_ERROR;
                const int mode = mode_of_release(*release);
                for (const auto& record : c->build->examineScripts) owner.addExamination(record, mode, release->name);
            }
            for (const auto& record : c->examineScripts) owner.addExamination(record, c->getInstallMode(), c->name);
        }
        ComponentsExamine& owner;
        std::set<const Build*> builds;
    } visitor(*this);
    componentManager->accept(visitor);
}

// Files a record by its scope and the mode. The "any" scopes accept every mode but ERROR: with
// UP2DATE, "pre_any" goes to the pre list while "pre_install" is dropped. An unknown scope is
// dropped without a message.
void ComponentsExamine::addExamination(const BuildInfFile::examine_t& record, int mode, const std::string& context) {
    const std::string& s = record.scope;
    const bool upgrade = mode == QzComponent::UPGRADE, install = mode == QzComponent::INSTALL;
    const bool any = mode != QzComponent::ERROR;
    std::vector<examination_t>* target = nullptr;
    if ((s == "pre_upgrade" && upgrade) || (s == "pre_install" && install) || (s == "pre_any" && any))
        target = &pre_examinations;
    else if ((s == "post_upgrade" && upgrade) || (s == "post_install" && install) || (s == "post_any" && any))
        target = &post_examinations;
    if (!target) return;
    examination_t added(record, context);
    // Equality leaves the context out, so a record repeated by another component is kept once,
    // with the context of the first.
    for (const auto& existing : *target)
        if (existing == added) return;
    target->push_back(added);
    Log::Line(2) << "Examination added: " << record.name << ", context=" << context << ", script=" << record.base_dir
                 << record.script << ", launcher=" << (record.launcher.empty() ? "" : record.base_dir + record.launcher)
                 << ", options=" << record.options;
}

// The verdict comes from the results: the run returns true whenever it returns at all, and it must
// come first because it fills pre_results.
bool ComponentsExamine::doPreExamine() {
    return runExaminations(pre_examinations, pre_results, "doPreExamine", "examine_presetup") && pre_results.empty();
}

// Lesser findings do not stop the setup here; they stay in pre_results for the caller to show.
bool ComponentsExamine::doPreExamineAndCheckForCriticalIssues() {
    runExaminations(pre_examinations, pre_results, "doPreExamineAndCheckForCriticalIssues", "examine_presetup");
    for (const auto& r : pre_results)
        if (r.critical) return false;
    return true;
}

bool ComponentsExamine::doPostExamine() {
    return runExaminations(post_examinations, post_results, "doPostExamine", "examine_postsetup") &&
           post_results.empty();
}

// Runs every script of the list even when some fail: an error in one becomes a non-critical result
// and the loop goes on. An empty list returns early and leaves the results as they were.
bool ComponentsExamine::runExaminations(const std::vector<examination_t>& list, std::vector<result_t>& results,
                                        const char* operation, const char* stepName) {
    if (list.empty()) {
        Log::Line(1) << "ComponentsExamine::" << operation << ": no components for examination";
        return true;
    }
    const std::string title = catalog_text("examine_perform");
    Progress().step(stepName, title);
    Log::Line(0) << title;
    results.clear();
    for (const auto& e : list) {
        std::string scriptPath;
        try {
            if (!fetcher) throw INTERNAL_ERROR;
            FileFetcher& source = const_cast<FileFetcher&>(*fetcher);
            scriptPath = source.getFile(e.base_dir + e.script, "", "");
            // Lives for one pass of the loop, so the copies must have finished running by its end;
            // the directory is removed on a throw as well.
            PrivateScripts scripts;
            const std::string script = scripts.copy(scriptPath);
            std::string program = script, arguments = quoted_words(e.options);
            // The launcher takes the program's place and the script becomes its first argument:
            // launcher run.sh, script check.sh and options "-q" give run.sh check.sh -q, with the
            // paths of the private copies.
            if (!e.launcher.empty()) {
                program = scripts.copy(source.getFile(e.base_dir + e.launcher, "", ""));
                arguments = shell_quote(script) + (arguments.empty() ? "" : " " + arguments);
            }
            check_exit_status("chcon system_u:object_r:bin_t:s0 " + shell_quote(program), false, false);
            const std::string command = shell_quote(program) + (arguments.empty() ? "" : " " + arguments);
            // exec: the shell does not stand between, so an end by a signal is seen as one.
            const std::string run = "exec " + command;
            std::stringstream input, output, errors;
            int status;
            {
                // The block ends the child object before its output is read below.
                ChildProcess child(run, &input, &output, &errors);
                status = child.run(false);
            }
            const bool signalled = WIFSIGNALED(status);
            // Follows the shell's convention for the log: an end by signal 9 shows as 137.
            const int code = signalled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            Log::Line(2) << "Examination executed [" << command << "] with code " << code << "\n Output:\n"
                         << output.str() << "\n Error:\n"
                         << errors.str();
            if (signalled) {
                // A crash of the checker says nothing about the server: not a critical finding.
                results.push_back(result_t{
                    e.name, output.str(),
                    errors.str() + "The checking script was ended by signal " + std::to_string(WTERMSIG(status)) + ".",
                    false});
            } else if (code != 0) {
                // Exit code 2 alone marks a critical finding; other non-zero codes are ordinary
                // ones.
                results.push_back(result_t{e.name, output.str(), errors.str(), code == 2});
            }
        } catch (const interruption&) {
            // Passed on so that an interruption ends the whole run instead of becoming one
            // script's finding.
            throw;
        } catch (error& err) {
            // scriptPath is still empty when the fetch itself failed, so the script's bare name is
            // shown.
            const std::string shown = scriptPath.empty() ? file_basename(e.base_dir + e.script) : scriptPath;
            results.push_back(
                result_t{e.name, "", catalog_text("err_examine_launch_failed", shown) + "\n" + err.getText(), false});
        }
    }
    return true;
}

std::string ExamineResultFormatter::formatLine(const std::string& line) { return "  " + trim_copy(line); }

// Output text is not printed, only the name and the error lines: "disk" with the error "low\nfull"
// gives "disk", "  low", "  full", each on its own line.
std::string ExamineResultFormatter::format(const std::vector<ComponentsExamine::result_t>& results) {
    std::string out;
    for (const auto& r : results) {
        out += r.name + "\n";
        if (r.error.empty()) continue;
        std::istringstream lines(r.error);
        for (std::string line; std::getline(lines, line);) out += formatLine(line) + "\n";
    }
    return out;
}
