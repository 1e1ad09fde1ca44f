#include "components/QzComponent.h"

#include "common/error.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

QzCompNode::~QzCompNode() = default;

Component::~Component() {
    for (Bootstrapper::Action* action : actions) delete action;
}

QzComponent::QzComponent(const std::shared_ptr<Build>& b, const std::string& n, const std::string& d) : build(b) {
    if (!build) throw INTERNAL_ERROR;
    name = n;
    description = d;
}

QzComponent::~QzComponent() = default;

std::string QzComponent::getDescription() const { return description; }

std::string QzComponent::getProductId() const {
    // The build loader links every build to a release and every release to a product; a broken
    // link is a defect, reported rather than followed.
    const std::shared_ptr<Release> release = build ? build->getParent() : nullptr;
    if (!release || !release->product) throw INTERNAL_ERROR;
    return release->product->id;
}

int QzComponent::getInstallMode() const {
    if (installMode == NOT_CHECKED) throw INTERNAL_ERROR;
    if (installMode == UP2DATE && microUpdateAvailable) return UPGRADE;
    return installMode;
}

bool QzComponent::isInstalled() const {
    const int mode = getInstallMode();
    return mode == UPGRADE || mode == UP2DATE;
}

bool QzComponent::isToInstallOrUpgrade() const {
    if (request != REQ_INSTALL) return false;
    const int mode = getInstallMode();
    return mode == INSTALL || mode == UPGRADE;
}

bool QzComponent::isToRemove() const { return request == REQ_REMOVE && isInstalled(); }

bool QzComponent::willBeInstalled() const { return (isInstalled() && request != REQ_REMOVE) || isToInstallOrUpgrade(); }

std::ostream& operator<<(std::ostream& os, const std::vector<QzComponent*>& components) {
    const char* separator = "";
    for (const QzComponent* c : components) {
        os << separator << c->getDescription() << " (" << c->name << ")";
        separator = ", ";
    }
    return os;
}
