/*
 * Shows the package summary and the disk-space comparison as console pages and tells the caller
 * which way to go. Each run() draws its page, then reads answers until one of them decides. Going
 * forward must first pass a check, the consent to a kernel or enough free space, and a refusal
 * draws the page again. The package listing is written straight to a terminal it fits on and
 * otherwise goes to a pager, or is printed whole if none is found.
 */
#include "textui/TextDlgPackages.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/DiskSpace.h"
#include "common/Log.h"
#include "common/fileops.h"
#include "driver/PackagesReporter.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"

// Keeps both pointers without copying, so the list and the repository must outlive the page. A
// type 'd' package with an obsolete entry is counted as a removal before any look at what is
// installed; one that has no such entry and is not installed is not counted, so the three counts
// can add up to less than the list.
DlgPackages::DlgPackages(const cpkgs_t* packagesIn, Repository* repositoryIn, bool kernelIn)
    : packages(packagesIn), repository(repositoryIn), kernel(kernelIn) {
    for (const Package* p : *packages) {
        const bool dummy = p->getType() == 'd';
        if (dummy && p->getObsolete(0)) {
            ++removeCount;
        } else if (repository->findInstalled(p->name)) {
            ++upgradeCount;
        } else if (!dummy) {
            ++newCount;
        }
    }
}

bool DlgPackages::confirmKernel() {
    if (!kernel) return true;
    std::ostringstream text;
    text << catalog_text("kernel_in_install_list");
    for (const Package* p : *packages)
        if (p->isKernel()) text << *p << "\n";
    text << catalog_text("kernel_update_question");
    return ask_yes_no(text.str(), false) == DLG_YES;
}

void TextDlgPackages::show() {
    showHeader(catalog_text("packages_page_hdr"));
    std::cout << catalog_text("packages_page_body_install", newCount) << "\n";
    std::cout << catalog_text("packages_page_body_upgrade", upgradeCount) << "\n";
    if (removeCount > 0) std::cout << catalog_text("packages_page_body_remove", removeCount) << "\n";
    if (kernel) std::cout << catalog_text("packages_install_kernel") << "\n";
    std::cout << "\n";
    for (const char* key : {"wizard_legend_header", "wizard_legend_f_forward", "wizard_legend_b_back",
                            "wizard_legend_q_quit", "wizard_legend_s_show_packages"})
        std::cout << catalog_text(key) << "\n";
    std::cout << "\n" << catalog_text("wizard_prompt_action");
}

namespace {

// Hands the text to a pager reading its standard input and waits for it. A pager that the user
// quits before the end takes no more of the listing: that must not kill the installer with
// SIGPIPE, so the signal is ignored while this process writes (the pager keeps its own).
void page_through(const std::string& command, const std::string& text) {
    // Text still in the buffer could otherwise appear after the pager's own output.
    std::cout.flush();
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Set only after popen() has started the pager, because an ignored signal stays ignored in a
    // started program. The result is kept so that a failed call does not lead to restoring an
    // unfilled previous.
    const bool ignoring = ::sigaction(SIGPIPE, &ignore, &previous) == 0;
    (void)std::fwrite(text.data(), 1, text.size(), pipe);
    // The close flushes what is left and waits for the pager.
    ::pclose(pipe);
    // Comes after pclose(), whose flush can still write to a pipe that the pager has closed.
    if (ignoring) ::sigaction(SIGPIPE, &previous, nullptr);
}

// The rows of the terminal that standard output writes to; 0 where it is no terminal.
int terminal_rows() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) != 1 || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
}

}  // namespace

void TextDlgPackages::showPackages() {
    std::ostringstream listing;
    PackagesReporter(packages, repository, false).put(listing);
    // A list that fits on the terminal is shown below the page: a full-screen pager would show a
    // few lines on a screen of padding. The lines of the Enter prompt count too.
    const std::string text = listing.str();
    const int rows = terminal_rows();
    // With 24 rows a listing of 20 lines is printed directly (20 + 4 = 24), and one of 21 goes to
    // the pager. Zero rows, as when the output is redirected, rules this way out.
    if (rows > 0 && std::count(text.begin(), text.end(), '\n') + 4 <= rows) {
        std::cout << "\n" << text;
        show_message_page("");
        return;
    }
    std::ostringstream discarded;
    if (check_exit_status("less --version", false, false, &discarded, &discarded) == 0) {
        page_through("less -m -C -Pm\"Use arrow keys for navigation and 'q' to return to installer\"", listing.str());
        return;
    }
    if (fileops::is_file("/bin/more")) {
        page_through("more -d", listing.str());
    } else {
        Log::Line(0) << catalog_text("err_no_pagers");
        std::cout << listing.str() << "\n";
    }
    // less stays open until the user quits it, but the other two ways can end with the last lines
    // just printed, so this waits before run() draws the page again.
    show_message_page("");
}

int TextDlgPackages::run() {
    show();
    for (;;) {
        const Action action = readAction("F/b/q/s", 'F');
        if (!action.isNumber) {
            switch (action.letter) {
                case 'B':
                case 'P':
                    return DLG_BACK;
                case 'Q':
                    return DLG_QUIT;
                case 'F':
                case 'N':
                    if (confirmKernel()) return DLG_FORWARD;
                    show();
                    continue;
                case 'S':
                    showPackages();
                    show();
                    continue;
                default:
                    break;
            }
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}

std::map<std::string, int> disk_space_requirements(const std::string& target, std::uint64_t downloadKb,
                                                   const std::map<std::string, std::int64_t>& byComponents) {
    const auto capped = [](std::uint64_t kb) {
        // Compared in 64 bits before the cast: 3000000000 KiB becomes 2147483647.
        return static_cast<int>(std::min<std::uint64_t>(kb, std::numeric_limits<int>::max()));
    };
    std::map<std::string, int> required;
    // No download adds no entry, so the map can be empty; Wizard::step6() then skips the page.
    if (downloadKb != 0) required[target] = capped(downloadKb);
    // A directory that already has the download size keeps it: the two are not added.
    for (const auto& [dir, kb] : byComponents)
        if (!required.count(dir)) required[dir] = kb < 0 ? 0 : capped(static_cast<std::uint64_t>(kb));
    return required;
}

namespace {

disk_requirement_t as_requirement(const std::map<std::string, int>& required) {
    disk_requirement_t out;
    // A cast of -1 would give 4294967295, so negative sizes count as 0.
    for (const auto& [dir, kb] : required) out[dir] = kb < 0 ? 0 : static_cast<std::uint32_t>(kb);
    return out;
}

}  // namespace

bool DlgDiskSpace::isEnough() const {
    std::ostringstream discarded;
    // Runs the check anew at each call and keeps only the verdict, so space freed while the page
    // is open counts at the next try.
    return check_disk_space(as_requirement(required), discarded);
}

void TextDlgDiskSpace::show() {
    showHeader(catalog_text("diskspace_page_hdr"));
    check_disk_space(as_requirement(required), std::cout);
    std::cout << "\n";
    for (const char* key :
         {"wizard_legend_header", "wizard_legend_f_forward", "wizard_legend_b_back", "wizard_legend_q_quit"})
        std::cout << catalog_text(key) << "\n";
    std::cout << "\n" << catalog_text("wizard_prompt_action");
}

int TextDlgDiskSpace::run() {
    show();
    for (;;) {
        const Action action = readAction("F/b/q", 'F');
        if (!action.isNumber) {
            switch (action.letter) {
                case 'B':
                case 'P':
                    return DLG_BACK;
                case 'Q':
                    return DLG_QUIT;
                case 'F':
                case 'N':
                    if (isEnough()) return DLG_FORWARD;
                    show();
                    continue;
                default:
                    break;
            }
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}
