/*
 * Derives marks, texts and the current choice of the group nodes from their children or members at
 * each call, without caching, so a changed request shows at the next query. For a radio group
 * everything rests on getChosen: hasChosen, getMark and getCurrent all go through it. The members
 * list and each member's radioGroup pointer are two sides of one link, set by addComponent and cut
 * by drop_not_allowed_switches. That pruning sees only the members and rules present when it runs,
 * so both must be filled in first.
 */
#include "components/QzGroup.h"

#include <algorithm>
#include <set>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentsChangeset.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

QzGroup::QzGroup(const std::string& n, const std::string& d, const std::shared_ptr<Build>& b)
    : name(n), description(d), build(b) {
    if (!build) throw internal_error("QzGroup", __LINE__);
}

QzGroup::~QzGroup() = default;

std::string QzGroup::getDescription() const { return description; }

std::string QzGroup::getProductId() const {
    // The local shared_ptr keeps the release alive until the product id is copied into the result.
    const std::shared_ptr<Release> release = build->getParent();
    if (!release || !release->product) throw internal_error("QzGroup", __LINE__);
    return release->product->id;
}

QzSubGroup::~QzSubGroup() = default;

char QzSubGroup::getMark() const {
    // The set folds equal marks together: '*' and '*' give '*', while '*' and ' ' give '.'. A
    // nested sub-group showing '.' counts as one more mark.
    std::set<char> marks;
    for (const auto& child : children) marks.insert(child->getMark());
    if (marks.empty()) return ' ';
    return marks.size() == 1 ? *marks.begin() : '.';
}

std::string QzSubGroup::getDescription() const {
    int total = 0;
    int selected = 0;
    for (const auto& child : children) {
        ++total;
        // Only direct children count, and a partly selected sub-group counts as selected: marks
        // '*', ' ' and '.' give "2 of 3".
        if (child->getMark() != ' ') ++selected;
    }
    return "<+> " + description + " // " + std::to_string(selected) + " of " + std::to_string(total) +
           " components selected";
}

QzRadioGroup::~QzRadioGroup() {
    // An exception leaving a destructor would end the program, so a failure to log is swallowed.
    try {
        Log::Line(3) << "DEBUG: ~QzRadioGroup: " << name << " (" << static_cast<const void*>(this) << ")";
    } catch (...) {
    }
}

char QzRadioGroup::getMark() const { return hasChosen() ? '*' : ' '; }

void QzRadioGroup::addComponent(QzComponent* component) {
    component->radioGroup = this;
    members.push_back(component);
}

void QzRadioGroup::addSwitchRule(const std::string& from, const std::string& to) { switchRules.emplace_back(from, to); }

QzComponent* QzRadioGroup::getChosen(const ComponentsChangeset* changeset) const {
    const ComponentsChangeset* cs = ComponentsChangeset::orDefault(changeset);
    for (QzComponent* member : members) {
        if (!member->legacy && cs->willBeInstalled(member)) return member;
    }
    return nullptr;
}

bool QzRadioGroup::hasChosen(const ComponentsChangeset* changeset) const { return getChosen(changeset) != nullptr; }

QzComponent* QzRadioGroup::getDefaultMember() const {
    QzComponent* first = nullptr;
    for (QzComponent* member : members) {
        // The legacy test comes before the name test, so a legacy member is passed over even when
        // defaultName names it. A group with only legacy members, or none, ends in the internal
        // error.
        if (member->legacy) continue;
        if (member->name == defaultName) return member;
        if (!first) first = member;
    }
    if (!first) throw internal_error("QzRadioGroup", __LINE__);
    return first;
}

QzComponent* QzRadioGroup::getCurrent() const {
    if (QzComponent* chosen = getChosen()) return chosen;
    return getDefaultMember();
}

void QzRadioGroup::drop_not_allowed_switches() {
    if (!switchRulesApply) return;
    std::string from;
    const QzComponent* installed = nullptr;
    for (const QzComponent* member : members) {
        if (member->isInstalled()) {
            installed = member;
            from = member->name;
            break;
        }
    }
    Log::Line(3) << "DEBUG: drop_not_allowed_switches: from=" << from;
    // Without an installed member there is nothing to switch from, and all members stay.
    if (!installed) return;
    bool erased = true;
    while (erased) {
        erased = false;
        for (auto it = members.begin(); it != members.end(); ++it) {
            QzComponent* member = *it;
            if (member == installed) continue;
            Log::Line(3) << "DEBUG: drop_not_allowed_switches: to=" << member->name;
            // With A installed and the single rule A to B, members A, B, C shrink to A, B. Without
            // rules only A remains.
            const bool allowed = std::any_of(switchRules.begin(), switchRules.end(), [&](const auto& rule) {
                return rule.first == from && rule.second == member->name;
            });
            Log::Line(3) << "DEBUG: drop_not_allowed_switches: allowed=" << (allowed ? "true" : "false");
            if (!allowed) {
                Log::Line(3) << "DEBUG: drop_not_allowed_switches: erase component " << static_cast<const void*>(member)
                             << " " << member->name;
                member->radioGroup = nullptr;
                // Erasing invalidates the iterator, so the scan starts again until a pass removes
                // nothing.
                members.erase(it);
                erased = true;
                break;
            }
        }
    }
}
