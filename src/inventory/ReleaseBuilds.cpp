#include "common/Log.h"
#include "common/Opsys.h"
#include "inventory/Build.h"
#include "inventory/Release.h"

void Release::addBuild(const std::shared_ptr<Build>& build) { builds.push_back(build); }

std::shared_ptr<Build> Release::SelectBestBuild(const Opsys& os) const {
    Log::Line(3) << "Select best build of " << id << " for current OS";
    std::shared_ptr<Build> best = builds.getBestBuild(os);
    if (best) {
        Log::Line(2) << "The SelectBestBuild function has selected the build " << best->config << " for installation.";
    }
    return best;
}

bool Release::hasSupportedBuild(const Opsys& os) const {
    const std::shared_ptr<Build> best = SelectBestBuild(os);
    // Only the best build counts: a deprecated one is not offered even when an older fit exists.
    return best && !best->deprecated;
}
