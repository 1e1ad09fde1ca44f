#include "installer/OwedActions.h"

#include <memory>
#include <set>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

// Every component of the tree with its build.
std::vector<const QzComponent*> components_of(const ComponentManager& components) {
    struct All : ComponentManager::Visitor {
        void visit(QzComponent* component) override { found.push_back(component); }
        std::vector<const QzComponent*> found;
    } all;
    components.accept(all);
    return all.found;
}

void name_build(const Build& build, OpenWork::Action& named) {
    const std::shared_ptr<Release> release = build.getParent();
    if (!release || !release->product) throw INTERNAL_ERROR;
    named.productId = release->product->id;
    named.version = std::string(release->version.version());
    named.build = build.config;
    named.digest = build.infFile ? build.infFile->digest : std::string();
}

bool is_build(const Build& build, const OpenWork::Action& owed) {
    const std::shared_ptr<Release> release = build.getParent();
    return release && release->product && release->product->id == owed.productId &&
           std::string(release->version.version()) == owed.version && build.config == owed.build;
}

std::string where(const OpenWork::Action& owed) {
    return owed.sequence + "/" + owed.stage + " #" + std::to_string(owed.index) + " of " +
           (owed.component.empty() ? std::string("the build") : "component " + owed.component);
}

}  // namespace

OpenWork::Action owed_actions::name(const ComponentManager& components, const Bootstrapper::Action& action) {
    const std::vector<const QzComponent*> all = components_of(components);
    OpenWork::Action named;
    named.sequence = action.sequence;
    named.stage = action.stage;
    for (const QzComponent* component : all) {
        for (std::size_t i = 0; i < component->actions.size(); ++i) {
            if (component->actions[i] != &action) continue;
            name_build(*checked_pointer(component->build.get()), named);
            named.component = component->name;
            named.index = static_cast<unsigned>(i);
            return named;
        }
    }
    for (const QzComponent* component : all) {
        if (!component->build) continue;
        const std::vector<Bootstrapper::Action*>& list = component->build->actions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] != &action) continue;
            name_build(*component->build, named);
            named.index = static_cast<unsigned>(i);
            return named;
        }
    }
    throw INTERNAL_ERROR;
}

std::vector<const Bootstrapper::Action_ExecCmd*> owed_actions::find(const ComponentManager& components,
                                                                    const std::vector<OpenWork::Action>& owed,
                                                                    const std::string& recordPath) {
    const std::vector<const QzComponent*> all = components_of(components);
    std::vector<const Bootstrapper::Action_ExecCmd*> found;
    for (const OpenWork::Action& action : owed) {
        const std::string release = action.productId + " " + action.version;
        const Build* build = nullptr;
        for (const QzComponent* component : all)
            if (component->build && is_build(*component->build, action)) build = component->build.get();
        if (build == nullptr)
            throw error(4, 1, 2, 2) << catalog_text("open_work_build_not_loaded", recordPath, release, action.build);
        // The index means what it meant only in the description the record was written from.
        const std::string digest = build->infFile ? build->infFile->digest : std::string();
        if (digest.empty() || digest != action.digest)
            throw error(4, 1, 2, 2) << catalog_text("open_work_build_changed", recordPath, release, action.build);
        const std::vector<Bootstrapper::Action*>* list = action.component.empty() ? &build->actions : nullptr;
        for (const QzComponent* component : all)
            if (list == nullptr && component->build.get() == build && component->name == action.component)
                list = &component->actions;
        const auto* command = list != nullptr && action.index < list->size()
                                  ? dynamic_cast<const Bootstrapper::Action_ExecCmd*>((*list)[action.index])
                                  : nullptr;
        if (command == nullptr || command->sequence != action.sequence || command->stage != action.stage)
            throw error(4, 1, 2, 2) << catalog_text("open_work_action_unknown", recordPath, release, action.build,
                                                    where(action));
        found.push_back(command);
    }
    return found;
}
