/*
 * Keeps the pid of the lock holder that this run reads beside, and the private download directory
 * that goes with it. A permitted listing passes through read_beside, which sets both; a later step
 * that needs the package tools asks refuse_if_beside, which ends the run through refuse if a pid
 * was stored. The busy text draws on the holder's published status record.
 */
#include "driver/LockedListing.h"

#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "common/Log.h"
#include "common/Progress.h"
#include "common/Reporter.h"
#include "common/ShmStatus.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Driver.h"
#include "messages/CatalogText.h"
#include "run/StatusServer.h"

namespace {

std::atomic<int> holderReadBeside{0};

// The download target of a run that reads beside the holder: the holder downloads into the
// configured one, so this run's copies go where no other run looks, and go with the process.
struct PrivateTarget {
    std::string path;
    ~PrivateTarget() {
        // The path stays empty in a run that never read beside a holder, and then there is nothing
        // to remove.
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
PrivateTarget privateTarget;

}  // namespace

std::string locked_listing::busy_text(int holder, bool advice) {
    std::string doing;
    {
        ShmStatus status;
        const StatusRecord record = status.record();
        status.detach();
        // A finished record or one at stage 0 describes no current work, so the text then names
        // the pid alone.
        if (!record.finished && record.stage != 0) doing = record_field_text(record.stage_title);
    }
    std::string line = doing.empty() ? catalog_text("status_locked_pid", holder)
                                     : catalog_text("status_locked_pid_doing", holder, doing);
    if (advice) line += " " + catalog_text("status_locked_advice");
    return line;
}

void locked_listing::refuse(int holder, const Options& options) {
    // The releases listing gets this fixed text with the plain error code, whatever the output
    // form; other commands get the busy code.
    if (options.command == Options::CMD_RELEASES) {
        Reporter(Reporter::CODE_ERROR, "Installer is busy.", "").put(std::cout);
    } else {
        const std::string message = xmlOutput ? catalog_text("status_locked_by_another") : busy_text(holder, true);
        Reporter(Reporter::CODE_BUSY, message, "").put(std::cout);
    }
    exit_with_error();
}

bool locked_listing::may_read_beside(const Options& options) {
    if (options.workMode != Options::WM_COMMAND_LINE) return false;
    switch (options.command) {
        case Options::CMD_ALL_RELEASES:
        case Options::CMD_PRODUCTS:
        case Options::CMD_OS_LIST:
        case Options::CMD_INSTALL_TYPES:
            return true;
        case Options::CMD_NONE:
            return options.commandName == "list";
        default:
            return false;
    }
}

void locked_listing::read_beside(int holder, Options& options) {
    // mkdtemp replaces the X's in place, so this must be a writable array, and afterwards it holds
    // the real path.
    char pattern[] = "/var/tmp/setwright-listing.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        // Saved at once, since building the message could change errno.
        const int err = errno;
        throw error(4, 1, 1, 2) << catalog_text("err_filewrite1", pattern, errno_text(err));
    }
    privateTarget.path = pattern;
    // This must happen before the inventory is opened, because the flow passes options.target to
    // it.
    options.target = privateTarget.path;
    Progress::leaveRecordToHolder();
    holderReadBeside.store(holder);
    Log::Line(2) << "Another Velmo Installer holds the lock (pid " << holder
                 << "): this listing reads beside it and changes nothing of its own; downloads go to "
                 << privateTarget.path;
}

int locked_listing::holder_read_beside() { return holderReadBeside.load(); }

void locked_listing::refuse_if_beside() {
    const int holder = holderReadBeside.load();
    // Zero means that no holder was recorded, and the caller simply goes on.
    if (holder == 0) return;
    Log::Line(2) << "This listing needs the package tools' configuration, which the run of pid " << holder << " holds";
    refuse(holder, Options::instance());
}
