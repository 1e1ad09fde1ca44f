#include "inventory/BuildList.h"

#include "common/Log.h"
#include "common/Opsys.h"
#include "inventory/Build.h"

std::shared_ptr<Build> BuildList::getBestBuild(const Opsys& os) const {
    Log::Line(3) << "DEBUG: BuildList::getBestBuild for " << os;
    std::shared_ptr<Build> best;
    for (const std::shared_ptr<Build>& build : *this) {
        if (!build->isCompatibleWith(os)) {
            Log::Line(3) << "DEBUG: " << *build << " is not compatible";
            continue;
        }
        // The first fit is kept unless a later one is made for exactly this version and environment.
        if (!best || (build->os_version == os.version() && build->environment == os.environment())) best = build;
    }
    return best;
}
