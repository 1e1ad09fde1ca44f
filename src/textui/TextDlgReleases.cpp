/*
 * Turns the inventory into a flat list of rows, prints them with numbers, maps a typed number back
 * to a row and decides whether the choice lets the wizard go on. A row without a release is a
 * product, and the release rows after it, up to the next product, belong to it. Printing and
 * choosing must count the rows in the same way, or a number would pick something other than what
 * the user saw. The rows hold which products are checked; the chosen release is marked in the
 * inventory itself.
 */
#include "textui/TextDlgReleases.h"

#include <iostream>
#include <map>
#include <memory>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "inventory/ReleasesCompatibilityChecker.h"
#include "messages/CatalogText.h"
#include "textui/SimplePages.h"

// Relies on the releases of one product standing together in the inventory, since a product row is
// added whenever the id changes. A product is checked if it has a selected or, failing that, a
// current release. It starts with its first supported release, and an installed one found later
// takes its place.
TextDlgReleases::TextDlgReleases(BuildManager* inventory, Repository* repository) : DlgReleases(inventory, repository) {
    const Opsys host;
    std::string lastProduct;
    bool first = true;
    for (const auto& release : inventory->releases) {
        if (!release->hasSupportedBuild(host)) continue;
        const std::string& productId = release->product->id;
        if (first || productId != lastProduct) {
            first = false;
            lastProduct = productId;
            std::string id = inventory->getSelectedReleaseId(productId);
            if (id.empty()) id = inventory->getCurrentReleaseId(productId);
            Item row;
            row.checked = !id.empty();
            row.productId = productId;
            row.productName = release->product->name;
            items.push_back(row);
            if (row.checked) inventory->selectRelease(productId, release->id);
        }
        Item row;
        // A plain pointer: the row is valid only while the inventory keeps the release.
        row.release = release.get();
        items.push_back(row);
        if (release->isInstalled()) inventory->selectRelease(productId, release->id);
    }
}

void TextDlgReleases::show() {
    showHeader(catalog_text("releases_page_hdr"));
    if (inventory->releases.empty()) {
        std::ostringstream host;
        host << Opsys();
        std::cout << catalog_text("releases_no_avail", host.str()) << "\n\n\n";
    } else {
        std::cout << catalog_text("releases_page_body") << "\n";
        int number = 1;
        bool productChecked = false;
        for (const Item& row : items) {
            if (row.release == nullptr && !row.productId.empty()) {
                productChecked = row.checked;
                std::cout << "\n" << number++ << ". [" << (row.checked ? "*" : " ") << "] " << row.productName << "\n";
                continue;
            }
            if (row.release == nullptr) throw error(3, 1, 1, 2) << "bad item object";
            // Releases of an unchecked product are not printed and use up no number. If product A
            // is unchecked and B is checked, with two releases each, A is 1, B is 2, B's releases
            // are 3 and 4, and numbered becomes 4.
            if (!productChecked) continue;
            std::cout << "  " << number++ << ". " << (row.release->selected ? "(*) " : "( ) ")
                      << row.release->displayName();
            if (row.release->showTags(1)) std::cout << " (" << row.release->getTierLabel() << ")";
            std::cout << "\n";
        }
        std::cout << "\n";
        numbered = number - 1;
    }
    for (const char* key : {"wizard_legend_header", "wizard_legend_f_forward", "wizard_legend_b_back",
                            "wizard_legend_q_quit", "wizard_legend_s_advanced_settings"})
        std::cout << catalog_text(key) << "\n";
    std::cout << "\n" << catalog_text("wizard_prompt_action_or_number");
}

// Repeats the counting of show(). A product's number checks or unchecks it, a release's number
// selects that release, and a number beyond the rows shown changes nothing and gives false.
bool TextDlgReleases::toggleItem(int n) {
    int number = 1;
    Item* product = nullptr;
    for (Item& row : items) {
        if (row.release == nullptr) {
            product = &row;
            if (number++ != n) continue;
            if (row.checked) {
                inventory->unselectProduct(row.productId);
                row.checked = false;
                return true;
            }
            // The product's releases take numbers from now on, so the page must be drawn again
            // before the next number is read.
            row.checked = true;
            bool selected = false;
            for (const auto& release : inventory->releases) {
                if (release->product->id != row.productId) continue;
                if (!selected) {
                    inventory->selectRelease(row.productId, release->id);
                    selected = true;
                }
                if (release->isInstalled()) inventory->selectRelease(row.productId, release->id);
            }
            return true;
        }
        if (product == nullptr || !product->checked) continue;
        if (number++ == n) {
            inventory->selectRelease(product->productId, row.release->id);
            return true;
        }
    }
    return false;
}

int TextDlgReleases::run() {
    show();
    for (;;) {
        // The range is built for each answer, because checking a product changes how many numbers
        // there are.
        const Action action = readAction(actionHint("F/b/q/s", numbered), 'F');
        if (action.isNumber) {
            if (toggleItem(action.number))
                show();
            else
                std::cout << catalog_text("wizard_prompt_action_or_number_retry");
            continue;
        }
        switch (action.letter) {
            case 'B':
            case 'P':
                return DLG_BACK;
            case 'Q':
                return DLG_QUIT;
            case 'F':
            case 'N':
                if (canContinue()) {
                    ask_customer_feedback();
                    return DLG_FORWARD;
                }
                show();
                break;
            case 'S':
                // Quitting in the settings ends this page too; any other result returns to it.
                if (advSettings && advSettings->run() == DLG_QUIT) return DLG_QUIT;
                show();
                break;
            default:
                std::cout << catalog_text("wizard_prompt_action_or_number_retry");
        }
    }
}

// Goes through the checks in order: one release per product, something selected, consent to each
// upgrade, compatibility. The first that fails ends the call with false, except that two selected
// releases of one product throw an internal error.
bool DlgReleases::canContinue() {
    std::map<std::string, Release*> chosen;
    for (const auto& release : inventory->releases) {
        if (!release->selected) continue;
        if (!chosen.emplace(release->product->id, release.get()).second) throw internal_error("DlgReleases", 1);
    }
    auto maker = std::make_unique<TextDlgMaker>();
    if (chosen.empty()) {
        std::unique_ptr<Dialog>(maker->makeMessage(catalog_text("releases_no_selected")))->run();
        return false;
    }
    for (const auto& [productId, release] : chosen) {
        if (release->getUpdateMode() != Release::MODE_UPGRADE) continue;
        const std::string question = catalog_text("releases_upgrade_request1") + release->product->name + " " +
                                     inventory->getCurrentReleaseVersion(productId) +
                                     catalog_text("releases_upgrade_request2");
        if (std::unique_ptr<Dialog>(maker->makeYesNo(question))->run() != DLG_YES) return false;
    }
    Log::Line(3) << "DlgReleases::canContinue: ReleasesCompatibilityChecker";
    ReleasesCompatibilityChecker checker(*inventory, &*repository);
    inventory->accept(checker);
    // Errors come before warnings: an error leaves no choice, while a warning can be overruled
    // with yes.
    if (checker.isError()) {
        Log::Line(3) << "DlgReleases::canContinue: bwc.isError()";
        std::unique_ptr<Dialog>(maker->makeMessage(checker.getErrorText() + "\n"))->run();
        return false;
    }
    if (checker.isWarning()) {
        Log::Line(3) << "DlgReleases::canContinue: bwc.isWarning()";
        const std::string question = checker.getWarningText() + "\n\n" + catalog_text("question_continue");
        return std::unique_ptr<Dialog>(maker->makeYesNo(question))->run() == DLG_YES;
    }
    return true;
}
