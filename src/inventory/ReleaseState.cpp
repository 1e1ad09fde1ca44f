// How a release stands against the installed system: installed version, state, update mode and
// the markers that the component model sets on an installed release.
#include <string>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

namespace {

// Starts the message with the release's name; the throwing methods below stream the reason after
// it.
error release_error(const Release& release) {
    error e(3, 1, 1, 3);
    e << "release " << release.name;
    return e;
}

}  // namespace

// Raises an error until calculateState has run, so an unchecked release cannot pass for one that
// is merely not actual.
bool Release::isActual() const {
    if (state == STATE_NOT_CHECKED) throw release_error(*this) << " installation state not checked yet";
    return state == STATE_ACTUAL;
}

// Compares parsed versions, not text. It does not depend on the release being actual: when the
// installed version equals this one but no build fits the host, the state is STATE_NOT_ACTUAL and
// this still returns true.
bool Release::isInstalled() const {
    if (state == STATE_NOT_CHECKED) throw release_error(*this) << " installation state not checked yet";
    if (installedVersion.empty()) return false;
    return Version(installedVersion) == version;
}

// Valid for actual releases only, because calculateState leaves updateMode untouched on its
// STATE_NOT_ACTUAL paths. An unchecked release already fails inside isActual.
int Release::getUpdateMode() const {
    if (!isActual()) throw internal_error("Release", 332);
    return updateMode;
}

// Walks the key package groups in order and takes the version of the first installed package it
// finds; later names are not consulted. An empty result means that none is installed. The product
// must be set.
std::string Release::calculate_current_release(const Repository* rep) const {
    // The lookups only rebuild the repository's lazy indexes; the packages stay as they are.
    auto* repository = const_cast<Repository*>(rep);
    for (const auto& group : product->_keypackages) {
        for (const std::string& packageName : group) {
            // Installed ones only: once the builds are loaded, their packages are in the repository
            // too, and a product that the run removed would still read as installed.
            if (const Package* package = repository->findInstalled(StringPool::intern(packageName)))
                return package->getVersion()->asStringNoRelease();
        }
    }
    return std::string();
}

void Release::calculateState(const Repository* rep) {
    installedVersion = calculate_current_release(rep);
    if (!installedVersion.empty()) {
        const Version installed(installedVersion);
        // An equal version passes here, so that the installed release can end as MODE_UP2DATE.
        if (version < installed) {
            Log::Line(3) << "Release " << id << " too old: " << installedVersion << " is installed.";
            state = STATE_NOT_ACTUAL;
            return;
        }
        if (installed < upgrade_allowed_from) {
            Log::Line(2) << "Release " << id << " not fit because too new: "
                         << "upgrade are allowed only begins from " << upgrade_allowed_from.asString() << " version";
            state = STATE_NOT_ACTUAL;
            return;
        }
    }

    const Opsys host;
    int compatible = 0;
    for (const auto& build : builds) {
        if (build && build->isCompatibleWith(host)) ++compatible;
    }
    // One fitting build is enough; the number itself is not used further. Null entries in the list
    // were skipped.
    if (compatible == 0) {
        Log::Line(2) << "Release " << id << " contains no any build for this OS";
        state = STATE_NOT_ACTUAL;
        return;
    }

    Log::Line(2) << "Release " << id << " is actual";
    // Set before the isInstalled call below, which raises an error while the state is
    // STATE_NOT_CHECKED.
    state = STATE_ACTUAL;
    if (installedVersion.empty()) {
        updateMode = MODE_INSTALL;
        Log::Line(2) << "Release " << id << " no previously installed";
        return;
    }
    if (isInstalled()) {
        updateMode = MODE_UP2DATE;
        Log::Line(2) << "Release " << id << " is currently installed";
        return;
    }
    // What remains is an older installed version that may be upgraded.
    updateMode = MODE_UPDATE;
}

// Reads updateMode without asking for the state. An up-to-date release reads as "update" once
// either marker is set.
std::string Release::getUpdateModeName() const {
    switch (updateMode) {
        case MODE_NOT_CALCULATED:
            throw release_error(*this) << ": update mode is not calculated.";
        case MODE_INSTALL:
            return "install";
        case MODE_UPDATE:
            return "update";
        case MODE_UPGRADE:
            return "upgrade";
        case MODE_UP2DATE:
            return (componentUpdates || microUpdates) ? "update" : "up2date";
        default:
            throw release_error(*this) << ": update mode have invalid value: " << updateMode;
    }
}

// Differs from getUpdateModeName in one case: MODE_UPDATE gives "upgrade" here and "update" there.
std::string Release::getActionName() const {
    switch (updateMode) {
        case MODE_NOT_CALCULATED:
            throw release_error(*this) << ": update mode is not calculated.";
        case MODE_INSTALL:
            return "install";
        case MODE_UPDATE:
        case MODE_UPGRADE:
            return "upgrade";
        case MODE_UP2DATE:
            return (componentUpdates || microUpdates) ? "update" : "up2date";
        default:
            throw release_error(*this) << ": update mode have invalid value: " << updateMode;
    }
}

// Component updates outrank micro updates: with both markers set the grade is 2.
int Release::getUpdateGrade() const {
    if (componentUpdates) return 2;
    if (microUpdates) return 1;
    return 0;
}

// Takes effect only after calculateState has found MODE_UP2DATE; in other modes the call is
// ignored, and on an unchecked release it raises an error.
void Release::markComponentUpdatesAvailable() {
    if (!isInstalled()) return;
    if (updateMode == MODE_UP2DATE) componentUpdates = true;
}

void Release::markMicroUpdatesAvailable() {
    if (!isInstalled()) return;
    if (updateMode == MODE_UP2DATE) microUpdates = true;
}

// Unlike the two markers above, this does not look at the update mode. Names are appended as they
// come, so a repeated call stores a duplicate.
void Release::addNotInstalledComponent(const std::string& component) {
    if (!isInstalled()) return;
    notInstalledComponents.push_back(component);
}

// Looks in one direction only: a ban listed by the other product alone is not seen from here, so a
// caller has to ask from both sides. A release without a product conflicts with nothing.
bool Release::isIncompatibleWith(const Release& other) const {
    if (!product || !other.product) return false;
    for (const std::string& productId : product->incompatibleProducts) {
        if (productId == other.product->id) return true;
    }
    return false;
}
