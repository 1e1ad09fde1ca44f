#include "inventory/BuildLoader.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/Bootstrapper.h"
#include "common/Log.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/Release.h"

namespace {

QzComponent* make_component(const std::shared_ptr<Build>& build, const BuildInfFile::component_t& element,
                            bool showHidden, bool lazyAddon) {
    auto component = std::make_unique<QzComponent>(build, element.name, element.description, element.environment,
                                                   element.keypackages);
    component->component1 = element.component_1;
    component->legacy = element.legacy;
    component->hardwired_with = element.hardwired_with;
    component->requires_ = element.requires_;
    component->conflicts = element.conflicts;
    component->expackages = element.expackages;
    component->rmpackages = element.rmpackages;
    component->classes.insert(element.classes.begin(), element.classes.end());
    component->uninstall_support = element.uninstall_support;
    component->hidden = element.hidden && !showHidden;
    component->show_installed_hidden = element.show_installed_hidden;
    component->portOptions = element.ports_options;
    component->examineScripts = element.examine;
    if (element.bootstrapper) {
        const std::shared_ptr<Release> release = build->getParent();
        Bootstrapper::readActions(component->actions, element.bootstrapper, release ? release->id : std::string());
    }
    component->packages = element.packages;
    component->bootstrapperPackages = element.bootstrapper_packages;
    component->qvTemplates = element.qvtemplates;
    component->deny_implicit_removal = element.deny_implicit_removal;
    if (lazyAddon) component->lazyAddonBuild = build;
    return component.release();
}

class GroupBuilder {
public:
    GroupBuilder(const std::shared_ptr<Build>& build, std::map<std::string, QzComponent*>& loose)
        : build(build), loose(loose) {}

    // A new node for the group; the components it takes leave the loose set.
    using owned_t = std::vector<std::unique_ptr<QzComponent>>;

    QzCompNode* make(const BuildInfFile::group_t& group, owned_t& owned) {
        if (group.radio) {
            auto radio = std::make_unique<QzRadioGroup>(group.name, group.description, build);
            radio->defaultName = group.default_component;
            radio->switchRulesApply = group.has_switch_rules;
            for (const auto& [from, to] : group.switch_rules) radio->addSwitchRule(from, to);
            for (const std::string& name : group.components)
                if (QzComponent* member = take(name, group.name, owned)) radio->addComponent(member);
            return radio.release();
        }
        auto sub = std::make_unique<QzSubGroup>(group.name, group.description, build);
        for (const std::string& name : group.components)
            if (QzComponent* child = take(name, group.name, owned)) sub->children.emplace_back(child);
        for (const auto& inner : group.groups) sub->children.emplace_back(make(inner, owned));
        return sub.release();
    }

    // A radio member stays owned by the caller's list only until the tree keeps it: the
    // group never owns it.
    QzComponent* take(const std::string& name, const std::string& groupName, owned_t& owned) {
        auto found = loose.find(name);
        if (found == loose.end()) {
            Log::Line(3) << "components group warning: unable to find specified component " << name << " for group "
                         << groupName << ", ignore";
            return nullptr;
        }
        QzComponent* component = found->second;
        loose.erase(found);
        for (auto& held : owned)
            if (held.get() == component) held.release();
        return component;
    }

    std::shared_ptr<Build> build;
    std::map<std::string, QzComponent*>& loose;
};

}  // namespace

BuildLoader::BuildLoader(ComponentManager* manager, bool hidden, ParamManager* paramManager)
    : components(manager), showHidden(hidden), params(paramManager) {}

void BuildLoader::loadComponents(const std::shared_ptr<Build>& build, const BuildInfFile& info, bool lazyAddon) {
    // Every component is owned here until the tree or a group takes it.
    std::vector<std::unique_ptr<QzComponent>> owned;
    std::map<std::string, QzComponent*> loose;
    // The settings refer to their components, so they are made once the tree holds these.
    std::vector<std::pair<QzComponent*, TiXmlElement*>> settings;
    for (const auto& element : info.components) {
        if (element->name == BuildInfFile::INCLUDE_PLACEHOLDER_NAME) continue;
        std::unique_ptr<QzComponent> component(make_component(build, *element, showHidden, lazyAddon));
        if (!component->matchesEnvironment()) {
            Log::Line(2) << "Skip component " << component->name << " because incompatible environment";
            continue;
        }
        loose.emplace(component->name, component.get());
        if (element->settings) settings.emplace_back(component.get(), element->settings);
        owned.push_back(std::move(component));
    }
    GroupBuilder builder(build, loose);
    std::vector<std::unique_ptr<QzCompNode>> groups;
    for (const auto& group : info.groups) groups.emplace_back(builder.make(group, owned));
    for (auto& component : owned)
        if (component) components->addNode(component.release());
    for (auto& group : groups) components->addNode(group.release());
    for (const auto& [path, kilobytes] : info.diskspace) components->requiredSpace[path] += kilobytes;
    build->parametersFile = info.product.parameters_file;
    if (params) {
        for (const auto& [component, element] : settings) params->loadSettings(component, element);
    }
}
