// The builds of one release or add-on, in the order the inventory lists them.
#pragma once

#include <memory>
#include <vector>

class Build;
class Opsys;

class BuildList : public std::vector<std::shared_ptr<Build>> {
public:
    // The build that suits the system best; empty when none is compatible.
    std::shared_ptr<Build> getBestBuild(const Opsys& os) const;
};
