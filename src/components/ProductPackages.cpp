/*
 * Lists the packages that make up one release of a product, either as it stands or as it will be
 * after the run. of_release finds the product's base component, takes its packages, then walks the
 * other components of the same product and release and appends theirs. The installation state must
 * have been checked beforehand, because an unchecked component is passed over.
 */
#include "components/ProductPackages.h"

#include <algorithm>
#include <memory>

#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Release.h"

namespace product_packages {

namespace {

// A component without a build, or whose build has no release, is of no version. The texts must be
// equal, so "1.0" and "1.0.0" differ.
bool of_version(const QzComponent& component, const std::string& version) {
    const std::shared_ptr<Release> release = component.build ? component.build->getParent() : nullptr;
    return release && std::string(release->version.version()) == version;
}

// The packages of the component: at the build's versions where the run installs it, at whatever
// version the product has them (empty) where it stays as it is installed.
void add_packages(const QzComponent& component, bool afterRun, std::vector<std::pair<std::string, std::string>>& out) {
    // An up-to-date component marked for installation does not count as installing, so its
    // packages get an empty version too.
    const bool installs = afterRun && component.isToInstallOrUpgrade();
    for (const Package* p : component.packages) {
        if (p == nullptr || p->getType() == 'd') continue;
        const std::string version = installs && p->getVersion() ? p->getVersion()->asString() : std::string();
        const bool known =
            std::any_of(out.begin(), out.end(), [p](const auto& named) { return named.first == p->name; });
        // Components may share a package. The first entry for a name stands, so the base
        // component's version wins.
        if (!known) out.emplace_back(p->name, version);
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> of_release(const ComponentManager& components,
                                                            const std::string& productId, const std::string& version,
                                                            bool afterRun) {
    std::vector<std::pair<std::string, std::string>> packages;
    if (productId.empty()) return packages;
    const QzComponent* base = components.findBaseComponent(productId);
    // The base component decides for the whole product: if it is missing or of another release,
    // the list is empty even where other components would match.
    if (base == nullptr || !of_version(*base, version)) return packages;
    const auto counts = [afterRun](const QzComponent& component) {
        // Must come first, since isInstalled and willBeInstalled throw for a component that has
        // not been checked.
        if (component.installMode == QzComponent::NOT_CHECKED) return false;
        return afterRun ? component.willBeInstalled() : component.isInstalled();
    };
    if (counts(*base)) add_packages(*base, afterRun, packages);
    struct Walk : ComponentManager::Visitor {
        Walk(const std::string& id, const std::string& v, bool after, const QzComponent* b,
             std::vector<std::pair<std::string, std::string>>& out)
            : product(id), version(v), afterRun(after), base(b), packages(out) {}
        void visit(QzComponent* component) override {
            // The base component is skipped because its packages already lead the list.
            if (component == base || component->getProductId() != product || !of_version(*component, version)) return;
            if (component->installMode == QzComponent::NOT_CHECKED) return;
            if (afterRun ? component->willBeInstalled() : component->isInstalled())
                add_packages(*component, afterRun, packages);
        }
        const std::string& product;
        const std::string& version;
        bool afterRun;
        const QzComponent* base;
        std::vector<std::pair<std::string, std::string>>& packages;
    } walk(productId, version, afterRun, base, packages);
    components.accept(walk);
    return packages;
}

}  // namespace product_packages
