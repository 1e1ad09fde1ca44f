#include "inventory/BuildManager.h"

#include "common/Version.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

std::shared_ptr<Release> BuildManager::findReleaseByVersion(const std::string& productId,
                                                            const std::string& version) const {
    const Version wanted(version);
    for (const auto& release : releases) {
        if (release && release->product && release->product->id == productId && release->version == wanted)
            return release;
    }
    return nullptr;
}
