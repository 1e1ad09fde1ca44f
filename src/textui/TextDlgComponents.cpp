/*
 * Shows the component tree as numbered rows and turns each typed number back into the row it stood
 * for. The printing and the selecting code walk the same nodes with the same filters, so their
 * numbering agrees only while both are changed together. Two values decide what is listed:
 * productId, the product being shown, and openGroups, the path of opened sub-groups, whose last
 * entry supplies the rows. The run loop redraws after changes and leaves with a Dialog code;
 * productIds must be filled before it starts.
 */
#include "textui/TextDlgComponents.h"

#include <iomanip>
#include <iostream>

#include "common/OpenWork.h"
#include "common/RunState.h"
#include "common/error.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

// The counter visits the whole tree but is bound to one product, so each product row can show its
// own totals.
std::string selected_of(ComponentManager* components, const std::string& productId) {
    ComponentManager::SelectedCounter counter(productId);
    components->accept(counter);
    return catalog_text("components_page_num_selected", counter.selected, counter.items);
}

}  // namespace

TextDlgComponents::TextDlgComponents(ComponentManager* components, BuildManager* inventory)
    : DlgComponents(components) {
    // Only selected releases contribute products. A single build with uninstall support is enough
    // to set anyBuildAllowsRemoval, which later keeps the page open although everything is
    // installed.
    for (const auto& release : inventory->releases) {
        if (!release->selected) continue;
        for (const auto& build : release->builds)
            if (build->uninstallSupport) anyBuildAllowsRemoval = true;
        products.emplace_back(release->product->id, release->product->name);
    }
    // The next line takes the first product, so an empty list must stop here.
    if (products.empty()) throw internal_error("TextDlgComponents", 35);
    productId = products.front().first;
    // The upgrade marks are gathered in one walk over the tree and applied after it, before the
    // page is first shown.
    ComponentManager::MarkComponentsForUpgrade upgrade({});
    components->accept(upgrade);
    upgrade.apply(components);
}

// The rows come from the root of the tree or from the innermost open group. The reference is into
// the live tree, so it has to be fetched again after a group is opened or closed.
const ComponentManager::nodes_t& TextDlgComponents::currentNodes() const {
    if (openGroups.empty()) return components->nodes;
    return openGroups.back()->children;
}

// Legacy components are listed only as members of a radio group. A hidden one appears only if it
// is both installed and flagged show_installed_hidden.
bool TextDlgComponents::shown(const QzComponent* c, bool radioMember) const {
    if (!radioMember && c->legacy) return false;
    if (c->hidden && !(c->show_installed_hidden && c->isInstalled())) return false;
    return true;
}

bool TextDlgComponents::hasSubGroups(const ComponentManager::nodes_t& nodes) {
    for (const auto& node : nodes)
        if (dynamic_cast<QzSubGroup*>(node.get())) return true;
    return false;
}

// The counter is passed by reference because product rows may already have used numbers. With two
// products offered, they take 1 and 2 and the first component gets 3.
void TextDlgComponents::printNodes(const ComponentManager::nodes_t& nodes, int& number) {
    for (const auto& node : nodes) {
        if (node->getProductId() != productId) continue;
        if (auto* c = dynamic_cast<QzComponent*>(node.get())) {
            if (!shown(c, false)) continue;
            // A required component shows a fixed star instead of a mark but still uses up a
            // number, as selectNumber counts it too.
            if (c->required)
                std::cout << std::setw(2) << number << ".  *  " << c->description << "\n";
            else
                std::cout << std::setw(2) << number << ". [" << c->getMark() << "] " << c->description << "\n";
            ++number;
        } else if (auto* radio = dynamic_cast<QzRadioGroup*>(node.get())) {
            // The heading of a radio group takes no number; only its shown members do.
            std::cout << "\n  " << radio->getDescription() << "\n";
            for (QzComponent* member : radio->members) {
                if (!shown(member, true)) continue;
                std::cout << std::setw(2) << number << ". (" << member->getMark() << ") " << member->description
                          << "\n";
                ++number;
            }
            std::cout << "\n";
        } else {
            std::cout << std::setw(2) << number << ". [" << node->getMark() << "] " << node->getDescription() << "\n";
            ++number;
        }
    }
}

void TextDlgComponents::show() {
    int number = 1;
    std::string name;
    if (openGroups.empty()) {
        if (productIds.size() < 2) {
            bool found = false;
            for (const auto& [id, productName] : products) {
                if (productIds.count(id)) {
                    name = productName;
                    found = true;
                    break;
                }
            }
            // Reached when productIds is empty or names no product of a selected release, since
            // the header would have no name to show.
            if (!found) throw internal_error("TextDlgComponents", 105);
            showHeader(catalog_text("components_page_hdr1") + name);
            std::cout << " " << selected_of(components, productId) << "\n";
        } else {
            showHeader(catalog_text("components_page_hdr"));
            std::cout << catalog_text("components_page_body1") << "\n\n";
            for (const auto& [id, productName] : products) {
                if (!productIds.count(id)) continue;
                const bool current = id == productId;
                if (current) name = productName;
                std::cout << number << ". (" << (current ? "*" : " ") << ") " << productName << "  ........ "
                          << selected_of(components, id) << "\n";
                ++number;
            }
        }
        std::cout << "\n" << catalog_text("components_page_body2", name) << "\n\n";
    } else {
        showHeader(catalog_text("components_page_hdr") + " / " + openGroups.back()->name);
        std::cout << catalog_text("components_page_body3") << "\n";
    }
    printNodes(currentNodes(), number);
    // The counter stands one past the last row: after five rows it is 6, and the prompt offers
    // 1-5.
    maxNumber = number - 1;
    std::cout << "\n"
              << catalog_text(hasSubGroups(currentNodes()) ? "components_page_bottom_toggle_groups"
                                                           : "components_page_bottom_toggle_components")
              << "\n\n";
    std::cout << catalog_text("wizard_legend_header") << "\n";
    if (openGroups.empty()) std::cout << catalog_text("wizard_legend_f_forward") << "\n";
    for (const char* key :
         {"wizard_legend_b_back", "wizard_legend_q_quit", "wizard_legend_a_select_all", "wizard_legend_d_deselect_all"})
        std::cout << catalog_text(key) << "\n";
    std::cout << "\n" << catalog_text("wizard_prompt_action_or_number");
}

// Counts rows as show printed them until n is reached. Returns false when no row has that number,
// which covers 0 and the -1 that parseAction gives for numbers out of range.
bool TextDlgComponents::selectNumber(int n) {
    int b = 1;
    if (openGroups.empty() && productIds.size() >= 2) {
        for (const auto& [id, productName] : products) {
            if (!productIds.count(id)) continue;
            if (b == n) {
                // Choosing a product row changes no component; it only switches which product's
                // rows are listed below.
                productId = id;
                return true;
            }
            ++b;
        }
    }
    for (const auto& node : currentNodes()) {
        if (node->getProductId() != productId) continue;
        if (auto* c = dynamic_cast<QzComponent*>(node.get())) {
            if (!shown(c, false)) continue;
            if (b++ == n) {
                toggle(c);
                return true;
            }
        } else if (auto* radio = dynamic_cast<QzRadioGroup*>(node.get())) {
            for (QzComponent* member : radio->members) {
                if (!shown(member, true)) continue;
                if (b++ == n) {
                    toggle(member);
                    return true;
                }
            }
        } else {
            // What is neither a component nor a radio group must be a sub-group. Choosing it opens
            // it as the new list instead of toggling it.
            if (b++ == n) {
                auto* group = dynamic_cast<QzSubGroup*>(node.get());
                if (!group) throw internal_error("TextDlgComponents", 304);
                openGroups.push_back(group);
                return true;
            }
        }
    }
    return false;
}

bool TextDlgComponents::canContinue() {
    // An installation that an earlier run left unfinished is this one's to finish.
    if (components->isAnySelected() || OpenWork().remaining() != 0) return true;
    showMessage(catalog_text("components_atleast_one"));
    return false;
}

int TextDlgComponents::run() {
    // A page that is run again starts at the top level. The first product is then the smallest id
    // in productIds, which need not be the first in products.
    openGroups.clear();
    if (!productIds.empty()) productId = *productIds.begin();
    // There is nothing to do only if all is installed, no build allows removal and no unfinished
    // work remains; any one of these failing opens the page.
    if (components->isAllInstalled() && !anyBuildAllowsRemoval && OpenWork().remaining() == 0) {
        std::cout << "\n" << catalog_text("components_allready_installed") << "\n";
        return DLG_QUIT;
    }
    for (;;) {
        show();
        // Leaving this inner loop with break redraws the page, while continue only prompts again.
        for (;;) {
            const bool top = openGroups.empty();
            const Action action = top ? readAction(actionHint("F/b/q/a/d", maxNumber), 'F')
                                      : readAction(actionHint("B/q/a/d", maxNumber), 'B');
            if (action.isNumber) {
                try {
                    if (selectNumber(action.number)) {
                        show();
                    } else {
                        std::cout << catalog_text("wizard_prompt_action_or_number_retry");
                    }
                } catch (const interruption&) {
                    throw;
                } catch (const error& e) {
                    showMessage(e.getText());
                }
                continue;
            }
            const ComponentManager::nodes_t& nodes = currentNodes();
            const char letter = action.letter;
            if (letter == 'A') {
                // Works on the rows' own list and product: inside an open group, components
                // outside that group are not passed on.
                set_product_components_request(nodes.begin(), nodes.end(), QzComponent::REQ_INSTALL, productId, true);
                break;
            }
            if (letter == 'D') {
                set_product_components_request(nodes.begin(), nodes.end(), QzComponent::REQ_LEAVE, productId, true);
                // Deselecting at the top level is followed by a MarkNeedForRequired pass over the
                // whole tree; inside a group this pass is not made.
                if (top) {
                    ComponentManager::MarkNeedForRequired needed(components);
                    components->accept(needed);
                }
                break;
            }
            if (top) {
                if (letter == 'F' || letter == 'N') {
                    if (canContinue()) return DLG_FORWARD;
                    break;
                }
                if (letter == 'B' || letter == 'P') return DLG_BACK;
            } else if (letter == 'B' || letter == 'P') {
                // Back, which is also what Enter means here, closes one level only. From a group
                // within a group it returns to the outer group.
                openGroups.pop_back();
                break;
            }
            if (letter == 'Q') return DLG_QUIT;
            std::cout << catalog_text("wizard_prompt_action_or_number_retry");
        }
    }
}
