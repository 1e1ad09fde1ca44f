// The packages that make a product as the component model holds it: what an owed step of the product
// waits on, whatever the run that opened its entry resolved.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ComponentManager;

namespace product_packages {

// Name and version of each package of the product's release `version` that is installed (or, with
// afterRun, will be once the run's own package step is done), its base component's first, then
// those of every other component of the release installed so. The base component counts as
// installed whatever its request: without it nothing of the product stands. Empty when the run
// loaded no build of that release.
std::vector<std::pair<std::string, std::string>> of_release(const ComponentManager& components,
                                                            const std::string& productId, const std::string& version,
                                                            bool afterRun);

}  // namespace product_packages
