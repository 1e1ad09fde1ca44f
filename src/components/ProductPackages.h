// The packages that make a product as the component model holds it: what an owed step of the product
// waits on, whatever the run that opened its entry resolved.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ComponentManager;

namespace product_packages {

// Name and version of each package of the components of the product's release `version` that are
// installed (or, with afterRun, will be once the run's own package step is done), its base
// component's first. A package of a component that the run installs has the build's version; one of
// a component that stays as it is installed has none: installed at any version is as the product has
// it. Empty when the run loaded no build of that release.
std::vector<std::pair<std::string, std::string>> of_release(const ComponentManager& components,
                                                            const std::string& productId, const std::string& version,
                                                            bool afterRun);

}  // namespace product_packages
