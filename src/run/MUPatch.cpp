/*
 * Takes the items of a patch through check, prepare and apply, in the order they were added. An
 * item that throws ends the pass, and the error gains a line naming the patch unless it is an
 * interruption. After the apply pass, complete or cut short, the security contexts of the replaced
 * files are restored, and a patch without failures is then entered in the installed record.
 */
#include "run/MUPatch.h"

#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/fileops.h"
#include "run/MUInstalledDB.h"

// Shared by the whole process, so patches must be applied one after another: overlapping passes
// would mix their targets.
std::vector<std::string> patchedFiles;

MUPatch::MUPatch(const std::string& productId_, const std::string& productVersion_, const std::string& patchVersion,
                 const std::string& timestamp_, bool security_, bool forced_, const std::string& type_)
    : productId(productId_),
      productVersion(productVersion_),
      version(patchVersion),
      timestamp(timestamp_),
      security(security_),
      forced(forced_),
      type(type_) {}

std::string MUPatch::getName() const { return productId + "-" + productVersion + "~patch" + version.asString(); }

error& operator<<(error& e, const MUPatch& patch) { return e << patch.getName(); }

void MUPatch::check() {
    for (const auto& item : items) {
        try {
            item->check();
        } catch (const interruption&) {
            // A stop is no fault of the patch: its own words say what the run left.
            throw;
        } catch (error& e) {
            e.appendLine() << "error during check patch " << *this;
            throw;
        }
    }
}

void MUPatch::prepare() {
    for (const auto& item : items) {
        try {
            item->prepare();
        } catch (const interruption&) {
            // A stop is no fault of the patch: its own words say what the run left.
            throw;
        } catch (error& e) {
            e.appendLine() << "error during prepare patch " << *this;
            throw;
        }
    }
}

void MUPatch::apply() {
    unsigned applied = 0, skipped = 0, failed = 0;
    for (const auto& item : items) {
        try {
            item->apply();
        } catch (const interruption&) {
            // Items before this one may already have replaced files, and their contexts need
            // restoring even though the pass ends here.
            finalize_quietly();
            throw;
        } catch (error& e) {
            finalize_quietly();
            e.appendLine() << "can't apply patch " << *this;
            throw;
        }
        if (item->status == MUEntity::ST_APPLIED)
            ++applied;
        else if (item->status == MUEntity::ST_FAILED)
            ++failed;
        else
            ++skipped;
    }
    // Runs before the failures are judged, so files of the items that did succeed get their
    // contexts in either case.
    finalize();
    Log::Line(1) << "Patch " << getName() << " installation summary: " << applied << " items applied, " << skipped
                 << " items skipped, " << failed << " items failed.";
    if (failed != 0) {
        // Recording it would hide the failure for good: the patch would never be due again.
        error e(4, 2, 2, 2);
        e << "Patch " << getName() << " was not installed: " << failed << " of its items failed.";
        throw e;
    }
    // This changes the record in memory only; it reaches the disk with the next flush().
    MUInstalledDB::instance().setInstalled(*this);
}

// Called inside a catch block: an exception leaving it would take the place of the one being
// handled, and the real cause would be lost.
void MUPatch::finalize_quietly() {
    try {
        finalize();
    } catch (...) {
    }
}

void MUPatch::finalize() {
    try {
        restorePatchedFilesContext();
    } catch (const interruption&) {
        throw;
    } catch (error& e) {
        e.appendLine() << "can't finalize application of patch " << *this;
        throw;
    }
}

void restorePatchedFilesContext() {
    if (patchedFiles.empty()) return;
    std::string tool;
    if (fileops::exists("/sbin/restorecon"))
        tool = "/sbin/restorecon";
    else if (fileops::exists("/usr/sbin/restorecon"))
        tool = "/usr/sbin/restorecon";
    if (!tool.empty()) {
        Log::Line(2) << "Restoring SELinux security context for patched files";
        std::stringstream input, output, errors;
        for (const auto& path : patchedFiles) input << path << "\n";
        // Emptied even when the run fails, so the next patch restores only its own targets.
        std::vector<std::string> done;
        done.swap(patchedFiles);
        // The paths go in through standard input, one per line, so a long list cannot exceed the
        // command line limit; -i passes over files that no longer exist.
        ChildProcess child(tool + " -i -f -", &input, &output, &errors);
        child.run(false);
        Log::Line(3) << output.str() << errors.str();
    }
    // Matters when no tool was found: the list is dropped, so it does not grow from patch to
    // patch.
    patchedFiles.clear();
}
