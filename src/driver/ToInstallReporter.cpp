/*
 * Prints a plain-text preview of an installation as two tables, releases and then components. Two
 * visitors local to put do the formatting: each holds the output stream and writes one row per
 * item its manager passes to it.
 */
#include "driver/ToInstallReporter.h"

#include <iomanip>
#include <string>

#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

std::ostream& ToInstallReporter::put(std::ostream& out) const {
    class BuildReporter : public BuildManager::Visitor {
    public:
        explicit BuildReporter(std::ostream& out) : out(out) {}
        // Selection wins over installation, so a release that is both shows as selected; one that
        // is neither gets no row. The status texts are padded by hand to ten characters to keep
        // the columns aligned.
        void visitRelease(std::shared_ptr<Release> release) override {
            const bool installed = release->isInstalled();
            std::string status;
            if (release->selected)
                status = "Selected  ";
            else if (installed)
                status = "Installed ";
            const std::string note = release->isActual() ? "" : " (release not installable!)";
            if (status.empty()) return;
            out << std::left << status << std::setw(15) << release->product->id << " " << std::setw(15) << release->id
                << " "
                << "[" << release->getUpdateModeName() << "]" << note << "\n"
                << std::flush;
        }
        void visitAddon(Addon*) override {}
        void visitBuild(Build*) override {}

        std::ostream& out;
    };

    class ComponentsReporter : public ComponentManager::Visitor {
    public:
        explicit ComponentsReporter(std::ostream& out) : out(out) {}
        void visit(QzComponent* component) override {
            std::string mode = component->getInstallModeName();
            const int request = component->request;
            // Corrects the mode by the request. A removal shows "remove", or nothing where the
            // mode was "install"; without a request, "install" and "upgrade" are blanked because
            // neither was asked for, and other modes stay.
            if (request == QzComponent::REQ_REMOVE) {
                mode = mode == "install" ? "" : "remove";
            } else if (request != QzComponent::REQ_INSTALL) {
                if (mode == "install" || mode == "upgrade") mode.clear();
            }
            const char* letter = request == QzComponent::REQ_INSTALL  ? "I"
                                 : request == QzComponent::REQ_REMOVE ? "R"
                                                                      : "L";
            // Joined into one string first, since setw pads only the next item written.
            const std::string versions =
                "'" + component->getInstalledVersion() + " => " + component->getAvailableVersion() + "'";
            out << std::left << letter << " "
                << "[" << component->getMark() << "] " << std::setw(25) << component->name << "[" << std::setw(7)
                << mode << "] " << std::setw(70) << versions << " - " << component->getDescription() << "\n"
                << std::flush;
        }

        std::ostream& out;
    };

    out << "==== Releases ======================\n" << std::flush;
    BuildReporter releases(out);
    buildManager->accept(releases);
    out << "==== Components ====================\n" << std::flush;
    // The widths follow the rows: "I [x] " takes 6 with a one-character mark, and "[" plus 7 plus
    // "] " makes 10 for the mode.
    out << std::left << std::setw(6) << "chked" << std::setw(25) << "component" << std::setw(10) << "mode"
        << std::setw(70) << "'from => to' versions (use only as a hint)"
        << "   "
        << "description"
        << "\n"
        << std::flush;
    ComponentsReporter components(out);
    componentManager->accept(components);
    return out;
}
