/*
 * Times one installation action and turns its result into XML. The interval starts when the object
 * is constructed and ends in report(), which has two visitors collect releases and changed
 * components into the object's own vectors. save() then sorts the releases, because the element
 * builders pick old and new by position, and builds one action element. appendAction() loads the
 * existing document, adds the element and replaces the file as a whole.
 */
#include "run/TimeReport.h"

#include <tinyxml.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <stdexcept>

#include "common/Log.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

namespace {

const char* const STATISTICS_DIR = "/var/log/velmo/install";

}  // namespace

TimeReport::TimeReport() : start_time(std::time(nullptr)) {}

std::string TimeReport::getFileName() { return std::string(STATISTICS_DIR) + "/qz_action_time.xml"; }

// The visitors append to releases and components and nothing here clears them, so an object serves
// one report: a second call would count the same releases again.
void TimeReport::report(const BuildManager* buildManager, const ComponentManager* componentManager, bool success) {
    try {
        duration = static_cast<int>(std::time(nullptr) - start_time);
        status = success ? "success" : "failed";
        struct BuildReporter : BuildManager::Visitor {
            explicit BuildReporter(std::vector<release_t>& out) : releases(out) {}
            void visitRelease(std::shared_ptr<Release> release) override {
                const std::string& id = release->product->id;
                if (id != "velmo" && id != "wvx" && id != "wvxmn") return;
                // A selected release counts even if not installed, and an installed one even if
                // not selected. A change from one release to another can therefore yield two
                // entries, the case makeReleaseElement reads as new and old.
                if (!release->selected && !release->isInstalled()) return;
                releases.push_back(release_t{release->id, release->getActionName(), release->getUpdateMode()});
            }
            void visitAddon(Addon*) override {}
            void visitBuild(Build*) override {}
            std::vector<release_t>& releases;
        } buildReporter(releases);
        buildManager->accept(buildReporter);
        // Without a component manager the list stays empty, and save() then writes the patch form
        // of the release element.
        if (componentManager) {
            struct ComponentReporter : ComponentManager::Visitor {
                explicit ComponentReporter(std::vector<component_t>& out) : components(out) {}
                void visit(QzComponent* c) override {
                    // Removal is tested first, so a component gets at most one entry; one with
                    // nothing to do gets none.
                    if (c->isToRemove()) {
                        components.push_back(component_t{c->getFullName(), "R", "", ""});
                    } else if (c->isToInstallOrUpgrade()) {
                        if (c->isInstalled())
                            components.push_back(
                                component_t{c->getFullName(), "U", c->getInstalledVersion(), c->getAvailableVersion()});
                        else
                            components.push_back(component_t{c->getFullName(), "I", "", ""});
                    }
                }
                std::vector<component_t>& components;
            } componentReporter(components);
            componentManager->accept(componentReporter);
        }
        save();
    } catch (std::exception& e) {
        Log::Line(2) << "Unable to save time statistics to file - " << e.what();
    } catch (...) {
        Log::Line(2) << "Unable to save time statistics to log file: unexpected error";
    }
}

// Needs releases sorted with the highest version first, as save() leaves them. With ids 2.0 and
// 1.0, version becomes 1.0 and new_version 2.0. None or more than two throws, so no action is
// written.
TiXmlElement TimeReport::makeReleaseElement() const {
    TiXmlElement release("release");
    if (releases.size() == 1) {
        // In this mode the single release is the new one, and the old version is written as empty.
        if (releases[0].update_mode == 1) {
            release.SetAttribute("version", "");
            release.SetAttribute("new_version", releases[0].id);
        } else {
            release.SetAttribute("version", releases[0].id);
        }
    } else if (releases.size() == 2) {
        release.SetAttribute("version", releases[1].id);
        release.SetAttribute("new_version", releases[0].id);
    } else {
        throw std::runtime_error("unexpected releases quantity");
    }
    const std::string mode = releases[0].action == "up2date" ? "update" : releases[0].action;
    release.SetAttribute("mode", mode);
    return release;
}

// Ignores the release's own action. An empty list makes at() throw, which report() logs.
TiXmlElement TimeReport::makePatchReleaseElement() const {
    TiXmlElement release("release");
    release.SetAttribute("version", releases.at(0).id);
    release.SetAttribute("mode", "mu_install");
    return release;
}

// Exceptions from the element builders pass through here; report() catches them, a direct caller
// has to do so itself.
void TimeReport::save() {
    const std::string timestamp = boost::posix_time::to_iso_string(boost::posix_time::second_clock::local_time());
    TiXmlElement action("action");
    action.SetAttribute("version", "1.0.0");
    action.SetAttribute("timestamp", timestamp);
    action.SetAttribute("duration", duration);
    action.SetAttribute("status", status);
    // Compared as versions, not as text, which would put 9.0 above 10.0.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const release_t& a, const release_t& b) { return Version(a.id) > Version(b.id); });
    // No changed components means a patch, whatever the releases say.
    TiXmlElement release = components.empty() ? makePatchReleaseElement() : makeReleaseElement();
    TiXmlElement list("components");
    for (const auto& c : components) {
        TiXmlElement component("component");
        component.SetAttribute("name", c.name);
        component.SetAttribute("mode", c.mode);
        if (c.mode == "U") {
            component.SetAttribute("from", c.from);
            component.SetAttribute("to", c.to);
        }
        list.InsertEndChild(component);
    }
    action.InsertEndChild(release);
    action.InsertEndChild(list);

    // The directory is not created here: without it the action is only logged as unsaved.
    if (!fileops::exists(STATISTICS_DIR) || !fileops::is_directory(STATISTICS_DIR)) {
        Log::Line(2) << "Unable to save time statistics: missed directory " << STATISTICS_DIR;
        return;
    }
    appendAction(getFileName(), action, timestamp);
}

void TimeReport::appendAction(const std::string& file, const TiXmlElement& action, const std::string& timestamp) {
    TiXmlDocument doc;
    bool usable = false;
    if (fileops::exists(file)) {
        try {
            tinybind::load_file(doc, file);
            // A document that parses but has another root element, or none, counts as unreadable
            // too.
            usable = doc.RootElement() && doc.RootElement()->ValueStr() == "reports";
        } catch (tinybind::err&) {
            usable = false;
        }
        if (!usable) {
            // Years of statistics must not be lost to one damaged file: keep it for a person to look at.
            const std::string aside = file + ".unreadable-" + timestamp;
            try {
                fileops::rename(file, aside);
                Log::Line(1) << "Time statistics file " << file << " cannot be read; moved to " << aside;
            } catch (...) {
                Log::Line(1) << "Unable to save time statistics: " << file
                             << " cannot be read and cannot be moved aside";
                // Going on would replace the file that could not be moved; this action is dropped
                // instead.
                return;
            }
        }
    }
    if (!usable) {
        // Starts from an empty document, dropping whatever a failed load or a foreign root left in
        // it.
        doc = TiXmlDocument();
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
        doc.LinkEndChild(new TiXmlElement("reports"));
    }
    // Not null: either the root was checked above or the element was just added.
    TiXmlElement* reports = doc.FirstChildElement("reports");
    reports->InsertEndChild(action);
    // Written beside the file and renamed over it: a full disk or a crash while writing must not
    // leave the statistics of earlier runs truncated.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    try {
        fileops::replace_file(file, printer.Str(), 0644);
    } catch (error& e) {
        Log::Line(2) << "Unable to save time statistics to file: " << e.getText();
    }
}
