// Loads the builds of the selected releases into the component tree. So far: the components,
// groups, settings and disk-space requirements of one parsed build description.
#pragma once

#include <memory>

class Build;
class BuildInfFile;
class ComponentManager;
class ParamManager;

class BuildLoader {
public:
    // showHidden: the SHOW_HIDDEN_COMPONENTS option, which clears every component's hidden flag.
    // params receives the components' settings; none are loaded without it.
    BuildLoader(ComponentManager* components, bool showHidden, ParamManager* params = nullptr);

    // Creates the components and groups of the description in the tree, in description order.
    // lazyAddonBuild is set for the build of a lazily attached add-on. The packages stay owned
    // by the description's owner and must outlive the tree.
    void loadComponents(const std::shared_ptr<Build>& build, const BuildInfFile& info, bool lazyAddon = false);

private:
    ComponentManager* components;
    bool showHidden;
    ParamManager* params;
};
