#include "components/LazyAddonProcessor.h"

#include "common/Log.h"
#include "common/error.h"
#include "components/AvailablePackages.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceVelmo.h"

namespace {

template <class A, class B>
bool same_build(const A& a, const B& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

LazyAddonProcessor::LazyAddonProcessor(Repository* r, FileFetcher* f, SourceManager* s, AvailablePackages* c)
    : repository(r), fetcher(f), sources(s), configurator(c) {
    Log::Line(3) << "DEBUG: Determining components that need to be obtained from additional repositories...";
}

LazyAddonProcessor::~LazyAddonProcessor() {
    try {
        finish();
    } catch (const error& e) {
        try {
            Log::Line(0) << "Error: " << e.getText();
        } catch (...) {
        }
    } catch (...) {
    }
}

void LazyAddonProcessor::visit(QzComponent* component) {
    const std::shared_ptr<Build> build = component->lazyAddonBuild.lock();
    if (!build) return;
    std::pair<std::weak_ptr<Build>, bool>* entry = nullptr;
    for (auto& known : builds)
        if (same_build(known.first, build)) entry = &known;
    if (!entry) {
        builds.emplace_back(build, false);
        entry = &builds.back();
    }
    if (component->request == QzComponent::REQ_INSTALL) entry->second = true;
}

void LazyAddonProcessor::finish() {
    if (finished) return;
    finished = true;
    std::vector<std::weak_ptr<SourceBuild>> active;
    for (const auto& source : sources->getSources()) {
        if (auto* dist = dynamic_cast<const SourceDistVelmo*>(source.get())) active.push_back(dist->getBuild());
    }
    bool changed = false;
    for (const auto& [reference, needed] : builds) {
        const std::shared_ptr<Build> build = reference.lock();
        if (!build) continue;
        bool isActive = false;
        for (const auto& a : active)
            if (same_build(a, reference)) isActive = true;
        if (isActive && !needed) {
            Log::Line(3) << "DEBUG: deactivating repositories from " << *build << ".";
            sources->dropAddonSources(reference);
            changed = true;
        } else if (!isActive && needed) {
            Log::Line(3) << "DEBUG: activating repositories from " << *build << ".";
            sources->addBuildSources(*checked_pointer<FileFetcher>(fetcher), build);
            changed = true;
        }
    }
    if (changed && configurator) {
        Log::Line(2) << "Info: dynamic components selection was changed, reconfiguring sources.";
        configurator->doReconfigureSystem();
    }
}
