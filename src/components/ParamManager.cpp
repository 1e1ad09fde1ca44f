/*
 * Walks the tree of settings for visitors, applies option values, finds required settings without
 * a value and fills setting ids in brackets with their values. accept drives a Walk, which hands a
 * setting to the visitor before it descends into its branches; the counts and the searches for
 * missing values loop over the top-level list instead. Macro expansion goes through the manager
 * registered as current and keeps its recursion state per thread, because reading one setting's
 * default can start another expansion.
 */
#include "components/ParamManager.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/TextMacros.h"
#include "common/error.h"
#include "common/fileops.h"
#include "components/DisplayOnlyParam.h"
#include "components/OptionErrors.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "messages/CatalogText.h"

ParamManager* ParamManager::current = nullptr;

namespace {

// Defaults may name each other: a setting met again inside its own expansion stays as written,
// and one expansion, nested ones included, fills at most this many macros, so that defaults
// naming others several times over cannot multiply without end.
const int MAX_MACRO_EXPANSIONS = 1000;
// Names being expanded on this thread, outermost first. An empty chain marks an outermost call,
// which is the one that refills the budget.
thread_local std::vector<std::string> macroChain;
thread_local int macroBudget = 0;

// One walk of ParamManager::accept.
class Walk {
public:
    // Without a start setting, delivery is on from the first one.
    Walk(ParamManager::Visitor& v, const std::shared_ptr<Param>& s) : visitor(v), start(s), started(!s) {}

    // Depth first, in stored order. started is never switched off again, so when start lies inside
    // a branch the visitor gets the leave calls of the enclosing branch and setting without their
    // enter calls.
    void walk(const std::shared_ptr<Param>& param) {
        // The visit comes before the branches are chosen: a value that the visitor sets here, as
        // ParamLoader does, already decides which branch is walked.
        if (started) visitor.visit(param);
        auto sub = std::dynamic_pointer_cast<SubParams>(param);
        if (!sub) return;
        if (started) visitor.enterSubParams(sub);
        std::vector<std::string> branches;
        for (const std::string& name : sub->getBranchNames()) {
            // An unset setting shows all its branches, a set one just the branch named like its
            // value. A boolean set to "false" whose only branch is "true" therefore yields no
            // children.
            if (!sub->isSet() || name == sub->getValue()) branches.push_back(name);
        }
        for (const std::string& branch : branches) {
            if (started) visitor.enterBranch(sub, branch);
            for (const std::shared_ptr<Param>& child : sub->getBranch(branch)) {
                if (start && child == start) started = true;
                walk(child);
            }
            if (started) visitor.leaveBranch(sub, branch);
        }
        if (started) visitor.leaveSubParams(sub);
    }

    ParamManager::Visitor& visitor;
    std::shared_ptr<Param> start;
    bool started;
};

// Needs a setting with at least one component, since front() of an empty list is undefined;
// missingRequiredFor tests for that first.
std::string product_of(const Param& param) { return param.getComponents().front()->getProductId(); }

}  // namespace

bool is_display_only(const Param& param) {
    return dynamic_cast<const ParamStatic*>(&param) != nullptr || dynamic_cast<const ParamHidden*>(&param) != nullptr;
}

ParamManager::Visitor::~Visitor() = default;

// The newest manager becomes the current one; the destructor clears the pointer only while it
// still names the manager being destroyed.
ParamManager::ParamManager() { current = this; }

ParamManager::~ParamManager() {
    for (const std::string& path : exportedFiles) {
        // An exception leaving a destructor would end the program, so a failed removal is logged
        // and the remaining files still get their turn.
        try {
            fileops::remove(path);
        } catch (const std::exception& e) {
            Log::Line(1) << "ERROR: can't remove " << path << ": " << e.what();
        }
    }
    if (current == this) current = nullptr;
}

void ParamManager::init(ComponentManager*) {}

void ParamManager::accept(Visitor& visitor, std::shared_ptr<Param> start, bool editableOnly) {
    Walk walk(visitor, start);
    visitor.begin();
    for (const std::shared_ptr<Param>& param : params) {
        // Only top-level settings are tested, and a skipped one takes its nested settings with it.
        // The test precedes the start comparison, so a start that is skipped here does not switch
        // delivery on.
        if (editableOnly && (param->isInactive() || param->is_readonly())) continue;
        if (start && param == start) walk.started = true;
        walk.walk(param);
    }
    visitor.end();
}

ParamManager::ParamLoader::ParamLoader(OptionValues* opts) : options(opts) {}

void ParamManager::ParamLoader::visit(std::shared_ptr<Param> param) {
    Log::Line(3) << "ParamManager::ParamLoader::visit: entry";
    if (is_display_only(*param)) return;
    const std::string product = product_of(*param);
    if (product.empty()) throw internal_error("ParamManager", __LINE__);
    // Values are looked up by product id, then by setting id; a setting absent from either level
    // stays as it is.
    const auto section = options->componentSettings.find(product);
    if (section == options->componentSettings.end()) return;
    const auto entry = section->second.find(param->getId());
    if (entry == section->second.end()) return;
    const std::string& value = entry->second;
    // Log lines and the error text use this form, so that a secret value does not appear in them.
    const std::string shown = param->shownValue(value);
    if (param->is_readonly()) {
        Log::Line(2) << "DEBUG: ParamLoader: skip of set read-only option: [" << product << "][" << param->getId()
                     << "]=" << shown;
        return;
    }
    Log::Line(2) << "DEBUG: ParamLoader: set component from option: [" << product << "][" << param->getId()
                 << "]=" << shown;
    if (param->setValue(value)) return;
    Log::Line(3) << "DEBUG: ParamLoader: Set param error: " << param->getErrorMessage();
    errors << options_detail::formatted("err_param_invalid", param->getId(), shown) << ": " << param->getErrorMessage()
           << "\n";
}

void ParamManager::loadFromOptions() {
    ParamLoader loader(&OptionValues::instance());
    accept(loader, nullptr, false);
    // The error is raised after the complete walk, so the accepted values are already in place
    // when it reaches the caller.
    const std::string text = loader.errors.str();
    if (!text.empty()) throw error(2, 1, 1, 1) << text;
}

namespace {

// Top-level settings that the user can still change.
template <class F>
void for_each_editable(const std::vector<std::shared_ptr<Param>>& params, F f) {
    for (const std::shared_ptr<Param>& param : params) {
        if (param->is_readonly() || param->isInactive()) continue;
        f(param);
    }
}

}  // namespace

int ParamManager::countComponentsWithParams() {
    std::set<const QzComponent*> components;
    for_each_editable(params, [&](const std::shared_ptr<Param>& param) {
        for (const auto& component : param->getComponents()) components.insert(component.get());
    });
    return static_cast<int>(components.size());
}

namespace {

// The branch that a group, boolean or enum puts in force, from its value or else its default;
// empty when none is.
bool chosen_branch(const SubParams& param, std::string& branch) {
    // A group keeps its nested settings in the branch with the empty name and has no choice to
    // make, so that branch is in force whatever its value.
    if (dynamic_cast<const ParamGroup*>(&param) != nullptr) {
        branch.clear();
        return true;
    }
    std::string choice = param.isSet() ? param.getValue() : param.hasDefault() ? param.getDefault() : "";
    // A default can be any accepted spelling, such as "yes", while the branch is named "true";
    // without this step the lookup below would miss it.
    if (dynamic_cast<const ParamBool*>(&param) != nullptr) {
        if (ParamBool::truth_word(choice) != "true") return false;
        choice = "true";
    }
    const std::vector<std::string> names = param.getBranchNames();
    if (std::find(names.begin(), names.end(), choice) == names.end()) return false;
    branch = choice;
    return true;
}

void collect_missing(const std::shared_ptr<Param>& param, std::vector<std::shared_ptr<Param>>& missing) {
    // The setting itself precedes its nested ones. Unlike Walk, which shows all branches of an
    // unset setting, the recursion follows just the branch in force, so required settings of
    // unchosen branches are not reported.
    if (param->needsValue()) missing.push_back(param);
    const auto* sub = dynamic_cast<const SubParams*>(param.get());
    std::string branch;
    if (sub == nullptr || !chosen_branch(*sub, branch)) return;
    for (const std::shared_ptr<Param>& child : sub->getBranch(branch)) collect_missing(child, missing);
}

// An empty limit means that there is none on that side: "3" and "" select the lowOnly message with
// 3, and two empty limits give an empty text.
std::string limit_text(const std::string& low, const std::string& high, const char* range, const char* lowOnly,
                       const char* highOnly) {
    if (!low.empty() && !high.empty()) return catalog_text(range, low, high);
    if (!low.empty()) return catalog_text(lowOnly, low);
    if (!high.empty()) return catalog_text(highOnly, high);
    return "";
}

}  // namespace

std::vector<std::shared_ptr<Param>> ParamManager::missingRequired() {
    std::vector<std::shared_ptr<Param>> missing;
    for_each_editable(params, [&](const std::shared_ptr<Param>& param) { collect_missing(param, missing); });
    return missing;
}

std::string setting_limits(const Param& param) {
    if (const auto* text = dynamic_cast<const ParamString*>(&param))
        return limit_text(text->minLength, text->maxLength, "comps_limit_length_range", "comps_limit_length_min",
                          "comps_limit_length_max");
    if (const auto* secret = dynamic_cast<const ParamPassword*>(&param))
        return limit_text(secret->minLength, secret->maxLength, "comps_limit_length_range", "comps_limit_length_min",
                          "comps_limit_length_max");
    if (const auto* number = dynamic_cast<const ParamInteger*>(&param))
        return limit_text(number->min, number->max, "comps_limit_range", "comps_limit_min", "comps_limit_max");
    if (const auto* number = dynamic_cast<const ParamFloat*>(&param))
        return limit_text(number->min, number->max, "comps_limit_range", "comps_limit_min", "comps_limit_max");
    return "";
}

std::vector<std::shared_ptr<Param>> ParamManager::missingRequiredFor(
    const std::function<bool(const QzComponent&)>& installs,
    const std::map<std::string, std::map<std::string, std::string>>& given) {
    std::vector<std::shared_ptr<Param>> missing;
    for (const std::shared_ptr<Param>& param : params) {
        if (param->getComponents().empty() || is_display_only(*param) || !param->needsValue()) continue;
        bool all = true;
        // A setting shared by several components counts only if each of them passes.
        for (const auto& component : param->getComponents()) all = all && installs(*component);
        if (!all) continue;
        const auto product = given.find(product_of(*param));
        // The presence of the id is enough: the given text is not checked here, so a value that
        // would later be refused still keeps the setting off the list.
        if (product == given.end() || product->second.count(param->getId()) == 0) missing.push_back(param);
    }
    return missing;
}

int ParamManager::countComponentsWithAllValues() {
    std::map<const QzComponent*, int> sums;
    for_each_editable(params, [&](const std::shared_ptr<Param>& param) {
        // One missing value outweighs up to a hundred present ones: two filled settings and an
        // empty one sum to 1 + 1 - 100 = -98, and the component is not counted.
        const int weight = param->hasValue() ? 1 : -100;
        for (const auto& component : param->getComponents()) sums[component.get()] += weight;
    });
    int count = 0;
    for (const auto& [component, sum] : sums)
        if (sum > 0) ++count;
    return count;
}

void ParamManager::expandMacros(std::string& text) const {
    expand_text_macros(text);
    if (macroChain.empty()) macroBudget = MAX_MACRO_EXPANSIONS;
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', pos);
        if (open == std::string::npos) return;
        const std::string::size_type close = text.find(']', open + 1);
        if (close == std::string::npos) return;
        const std::string name = text.substr(open + 1, close - open - 1);
        const Param* found = nullptr;
        for (const std::shared_ptr<Param>& param : params) {
            if (param->getId() == name) {
                found = param.get();
                break;
            }
        }
        const bool revisited = std::find(macroChain.begin(), macroChain.end(), name) != macroChain.end();
        if (!found || revisited || macroBudget <= 0) {
            // The bracketed text stays as written and the search resumes at its closing bracket;
            // without this move the loop would find the same opening bracket forever.
            pos = close;
            continue;
        }
        --macroBudget;
        macroChain.push_back(name);
        std::string value;
        try {
            value = found->getValueOrDefault();
        } catch (...) {
            // A name left in the chain would count as revisited in later expansions, and the chain
            // would never be empty again to refill the budget.
            macroChain.pop_back();
            throw;
        }
        macroChain.pop_back();
        // With "xy" for b, "a[b]c" has open 1 and close 3 and becomes "axyc"; the search then
        // resumes at 1 + 2 - 1 = 2, the "y".
        text.replace(open, close - open + 1, value);
        // The last character of the value takes part in the next search.
        pos = (open + value.size() > 0) ? open + value.size() - 1 : 0;
    }
}

std::string expand_setting_macros(const std::string& text) {
    std::string result = text;
    if (ParamManager::current) ParamManager::current->expandMacros(result);
    return result;
}
