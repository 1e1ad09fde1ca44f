/*
 * Drives the marks of the component page as a small state machine. A toggle works out the
 * component's kind from its install mode, finds its current mark in that kind's list of positions
 * and builds the state for the next one. Applying that state resolves dependencies, asks the user
 * about side effects and only then changes the component tree. When there is no position to move
 * to, a state is built whose apply throws the reason.
 */
#include "textui/DlgComponents.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "messages/CatalogText.h"

namespace {

// Where the toggle of a component may move it, and the request that puts it there.
class ChangeState {
public:
    // Lets the transition table hold state classes as values: each entry can create its own class
    // without the table knowing which one it is.
    class BaseInstantiator {
    public:
        virtual ChangeState* create(int kind, char mark, QzComponent* component) const = 0;
        virtual ~BaseInstantiator() = default;
    };
    template <class T>
    class Instantiator : public BaseInstantiator {
    public:
        // The caller owns the new object; make wraps it in a unique_ptr at once.
        ChangeState* create(int kind, char mark, QzComponent* component) const override {
            return new T(kind, mark, component);
        }
    };

    ChangeState(int kind, char mark, QzComponent* component) : kind(kind), mark(mark), component(component) {}
    virtual ~ChangeState() = default;

    // True when the change was carried out, false when it was refused in confirm; a move that
    // cannot be made throws.
    virtual bool apply(ComponentManager* components) = 0;
    bool confirm(const ComponentsChangeset& changes);

    // With advance false, gives the state for the mark itself; with true, the state that the next
    // toggle leads to.
    static std::unique_ptr<ChangeState> make(int kind, char mark, QzComponent* component, bool advance);

    int kind;
    // The mark the component has before the move, also in a state built for the next position.
    char mark;
    QzComponent* component;
};

// A move to a position: the one request, its resolution, the user's consent, then the tree.
template <int Request>
class ChangeStateTo : public ChangeState {
public:
    using ChangeState::ChangeState;
    bool apply(ComponentManager* components) override {
        ComponentsChangeset changes;
        // Only the toggled component is requested; resolveComponents works out from the
        // dependencies what else must change.
        changes.requests[component] = Request;
        if (!components->resolveComponents(&changes)) {
            error e(5, 1, 1, 2);
            e << format_text("Unable to change state for %s due to inter-component dependencies",
                             component->getFullName());
            throw e;
        }
        // The changeset is local, so a refusal simply drops it and applyChangeset is not called.
        const bool ok = confirm(changes);
        if (ok) components->applyChangeset(changes);
        return ok;
    }
};

// The three "leave" states send the same request; they are separate types so that each position in
// the table has its own name.
class ChangeStateLeaveInstalled : public ChangeStateTo<QzComponent::REQ_LEAVE> {
    using ChangeStateTo::ChangeStateTo;
};
class ChangeStateNoUpdate : public ChangeStateTo<QzComponent::REQ_LEAVE> {
    using ChangeStateTo::ChangeStateTo;
};
class ChangeStateLeaveNotInstalled : public ChangeStateTo<QzComponent::REQ_LEAVE> {
    using ChangeStateTo::ChangeStateTo;
};
class ChangeStateInstall : public ChangeStateTo<QzComponent::REQ_INSTALL> {
    using ChangeStateTo::ChangeStateTo;
};
// An update is requested as an installation; there is no separate request for it here.
class ChangeStateUpdate : public ChangeStateTo<QzComponent::REQ_INSTALL> {
    using ChangeStateTo::ChangeStateTo;
};
class ChangeStateRemove : public ChangeStateTo<QzComponent::REQ_REMOVE> {
    using ChangeStateTo::ChangeStateTo;
};

// No move is possible: says why.
class ChangeStateInvalid : public ChangeState {
public:
    using ChangeState::ChangeState;
    // Every path throws. The order matters: first a component that cannot be chosen, then a build
    // without removal support, then a component without it.
    bool apply(ComponentManager*) override {
        if (kind == 3 || mark == '!') {
            error e(1, 1, 1, 2);
            e << catalog_text("err_comp_notavail", component->getFullName());
            throw e;
        }
        if (!component->build->uninstallSupport) {
            error e(2, 1, 1, 1);
            e << catalog_text("err_comp_instalr", component->description);
            throw e;
        }
        // Past the checks above, the one expected case is an up-to-date component ('=') that
        // cannot be removed itself; anything else means the table and the marks disagree.
        if (mark != '=' || component->uninstall_support) {
            Log::Line(2) << "Warning: components state machine reached ChangeStateInvalid with unrecognized state";
            throw internal_error("DlgComponents", 286);
        }
        error e(2, 1, 1, 1);
        e << catalog_text("err_comp_uninstall_not_supported", component->description);
        throw e;
    }
};

using transitions_t = std::vector<std::pair<char, std::shared_ptr<const ChangeState::BaseInstantiator>>>;

// The instantiator is shared rather than uniquely owned because the table's initializer lists copy
// their entries.
template <class T>
std::pair<char, std::shared_ptr<const ChangeState::BaseInstantiator>> entry(char mark) {
    return {mark, std::make_shared<const ChangeState::Instantiator<T>>()};
}

// Per kind (0 up to date, 1 upgradable, 2 installable), the positions in toggling order.
const transitions_t& transitions(int kind) {
    static const transitions_t table[3] = {
        {entry<ChangeStateLeaveInstalled>('='), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateUpdate>('*'), entry<ChangeStateNoUpdate>(' '), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateLeaveNotInstalled>(' '), entry<ChangeStateInstall>('*')},
    };
    // Only kinds 0 to 2 have a list; make turns kind 3 away before asking.
    return table[kind];
}

// Both must agree: the build as a whole and the component itself.
bool removal_allowed(const QzComponent* component) {
    return component->build->uninstallSupport && component->uninstall_support;
}

std::unique_ptr<ChangeState> ChangeState::make(int kind, char mark, QzComponent* component, bool advance) {
    if (kind == 3 || mark == '!') return std::make_unique<ChangeStateInvalid>(kind, mark, component);
    const transitions_t& list = transitions(kind);
    std::size_t i = 0;
    while (i < list.size() && list[i].first != mark) ++i;
    // The mark does not belong to this kind, for example 'X' on a component that is only
    // installable.
    if (i == list.size()) throw internal_error("DlgComponents", 304);
    if (!advance) return std::unique_ptr<ChangeState>(list[i].second->create(kind, mark, component));
    // The list is circular: an upgradable component goes from '*' to ' ' to 'X' and back to '*'.
    std::size_t j = (i + 1) % list.size();
    // One step over 'X' is enough, as no list has it twice. An upgradable component at ' ' that
    // may not be removed goes straight back to '*'.
    if (list[j].first == 'X' && !removal_allowed(component)) j = (j + 1) % list.size();
    // Back at the starting mark, so there is no move. This happens to '=' when removal is not
    // allowed: 'X' is skipped and the list wraps round to '='.
    if (list[j].first == mark) return std::make_unique<ChangeStateInvalid>(kind, mark, component);
    return std::unique_ptr<ChangeState>(list[j].second->create(kind, mark, component));
}

bool ChangeState::confirm(const ComponentsChangeset& changes) {
    const std::vector<std::string> install = changes.getImpliedInstallNames();
    const std::vector<std::string> remove = changes.getImpliedRemoveNames();
    const std::vector<std::string> leave = changes.getImpliedLeaveNames();
    const std::vector<const QzComponent*> denied = changes.getDeniedImplicitRemovals();
    // A change that touches nothing beyond the user's own request needs no question.
    if (install.empty() && remove.empty() && leave.empty()) return true;
    // A denied removal cannot be agreed to: the page names the components as "description (name)"
    // and the whole change is given up.
    if (!denied.empty()) {
        std::string text = catalog_text("components_deny_implicit_remove") + "\n";
        std::string list;
        for (const QzComponent* c : denied) list += (list.empty() ? "" : ", ") + c->description + " (" + c->name + ")";
        show_message_page(text + list + "\n");
        return false;
    }
    std::string question = catalog_text("components_toggle_also") + "\n";
    if (!install.empty()) question += catalog_text("components_install_also") + joined(install) + "\n";
    if (!remove.empty()) question += catalog_text("components_remove_also") + joined(remove) + "\n";
    if (!leave.empty()) question += catalog_text("components_unmark_also") + joined(leave) + "\n";
    question += "\n" + catalog_text("components_install_remove_them");
    // Any other answer than yes, leaving the page included, counts as a refusal.
    return ask_yes_no(question, true) == Dialog::DLG_YES;
}

// The result picks the transition list. Any mode not named here gives 3, for which a toggle
// reports that the component is not available.
int kind_of(const QzComponent* component) {
    switch (component->getInstallMode()) {
        case QzComponent::INSTALL:
            return 2;
        case QzComponent::UPGRADE:
            return 1;
        case QzComponent::UP2DATE:
            return 0;
        default:
            return 3;
    }
}

}  // namespace

// The base component was selected, or left to the admin, when the model was prepared
// (engine::prepare): the page only adds what the required components need.
DlgComponents::DlgComponents(ComponentManager* components) : components(components) {
    // Done on construction, so the needed marks are in place before the first toggle of this page.
    ComponentManager::MarkNeedForRequired needed(components);
    components->accept(needed);
}

void DlgComponents::toggle(QzComponent* component) {
    const int kind = kind_of(component);
    std::unique_ptr<ChangeState> current = ChangeState::make(kind, component->getMark(), component, false);
    // Built from the state just looked up, whose mark and component are those passed in.
    std::unique_ptr<ChangeState> next = ChangeState::make(kind, current->mark, current->component, true);
    // The result is not needed: after a refusal the marks stay as they were, and errors go on to
    // the caller.
    next->apply(components);
}
