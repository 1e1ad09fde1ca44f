/*
 * Lists components as text lines or, when xmlOutput is set, as an XML tree of the selected
 * releases. The entry point hands a visitor to the component manager: once for the text form, and
 * once per selected release for the XML form, where the visitor picks out the components of its
 * release. In the text form each component can be followed by its settings, written by an
 * OptionsPrinter that the parameter manager drives. That printer carries state from call to call:
 * its branch methods act on the flag that the latest visit left behind.
 */
#include "driver/ComponentsReporter.h"

#include <tinyxml.h>

#include <iomanip>

#include "common/Log.h"
#include "components/ComponentManager.h"
#include "components/OptionErrors.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "driver/Options.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "run/MUInstalledDB.h"

namespace {

// A parameter with this id is only a heading for others. It gets no line of its own and is not
// counted; its description is printed as a title when its branch is entered.
const char* const SUBGROUP_ID = "__SUBGROUP";

// A negative count would become a huge size in the string constructor, so it is treated as zero.
std::string blanks(int count) { return std::string(count > 0 ? count : 0, ' '); }

}  // namespace

void ComponentsReporter::OptionsPrinter::visit(std::shared_ptr<Param> param) {
    // A setting shared by several components is listed under its first owner only.
    if (param->getComponents().front().get() != component) {
        // The branch methods test this flag, so a setting that is skipped here gets no variant
        // heading under this component either.
        inComponent = false;
        return;
    }
    inComponent = true;
    // Headings and hidden settings return only after inComponent is set, so that their branches
    // are still announced and indented.
    if (param->getId() == SUBGROUP_ID) return;
    if (dynamic_cast<const ParamHidden*>(param.get()) != nullptr) return;
    // A setting described by its name alone is shown by its name.
    const std::string& description = param->getDescription().empty() ? param->getName() : param->getDescription();
    out << blanks(indent) << "Option: " << param->getId() << " - " << description;
    if (param->isRequired()) out << " " << catalog_text("comps_option_required");
    out << "\n";
    if (const auto* choices = dynamic_cast<const ParamEnum*>(param.get())) {
        for (const auto& [id, name] : choices->getChoices())
            out << blanks(indent) << "  " << id << " - " << name << "\n";
    }
    const std::string limits = setting_limits(*param);
    if (!limits.empty()) out << blanks(indent + 2) << catalog_text("comps_option_limits", limits) << "\n";
    printValue(param);
    // Only settings that were really printed are counted, because put reports that there are no
    // options when the sum stays zero.
    ++count;
}

void ComponentsReporter::OptionsPrinter::enterBranch(std::shared_ptr<SubParams> param, const std::string& branch) {
    if (!inComponent) return;
    if (param->getId() == SUBGROUP_ID) {
        out << blanks(indent) << "=== " << param->getDescription() << " ===\n";
    } else {
        // For a yes/no setting the heading says "yes" whatever the branch is called; other
        // settings show the branch name.
        const bool boolean = dynamic_cast<const ParamBool*>(param.get()) != nullptr;
        out << blanks(indent) << "For variant '" << (boolean ? std::string("yes") : branch)
            << "' following sub-options available:\n";
    }
    indent += 2;
}

void ComponentsReporter::OptionsPrinter::leaveBranch(std::shared_ptr<SubParams>, const std::string&) {
    if (inComponent) indent -= 2;
}

void ComponentsReporter::OptionsPrinter::printValue(std::shared_ptr<Param> param) {
    std::string label;
    std::string text;
    // A value that is set wins over the default, and a setting with neither gets no line at all.
    if (param->hasValue()) {
        label = "Current: ";
        text = param->getValue();
    } else if (param->hasDefault()) {
        label = "Default: ";
        text = param->getDefault();
    } else {
        return;
    }
    if (dynamic_cast<const ParamBool*>(param.get()) != nullptr) {
        // A yes/no setting must hold exactly "true" or "false". Any other text is a fault of the
        // program and stops the listing.
        if (text == "true")
            text = "yes";
        else if (text == "false")
            text = "no";
        else
            throw internal_error("ComponentsReporter", 82);
    } else if (param->isSecret()) {
        // Passwords and other secure settings show only their length, defaults too.
        text = std::string(text.size(), '*');
    }
    out << blanks(indent + 2) << label << text << "\n";
}

namespace {

// What a person reads of a component: its state on this host, not the action a run would take
// (the XML form keeps the action word).
const char* state_text(const QzComponent& component) {
    switch (component.getInstallMode()) {
        case QzComponent::INSTALL:
            return "not installed";
        case QzComponent::UPGRADE:
            return "installed, update available";
        case QzComponent::UP2DATE:
            return "installed";
        default:
            return "not available";
    }
}

class TextComponentsReporter : public ComponentManager::Visitor {
public:
    TextComponentsReporter(std::ostream& out, ParamManager* params, bool showOptions)
        : out(out), params(params), showOptions(showOptions) {}

    void visit(QzComponent* component) override {
        // The width applies to the name alone and is a minimum: a name of 8 characters is followed
        // by 10 blanks, while one of 18 or more runs straight into the bracket.
        out << "  " << std::left << std::setw(18) << component->name << "[" << state_text(*component) << "]"
            << " - " << component->getDescription() << "\n";
        if (!showOptions) return;
        // A new printer for each component keeps the indent and the owner check of one from
        // affecting the next; only its count is carried over.
        ComponentsReporter::OptionsPrinter printer(component, out);
        params->accept(printer, nullptr, false);
        count += printer.count;
    }

    std::ostream& out;
    ParamManager* params;
    bool showOptions;
    int count = 0;
};

class CompNodeInserter : public ComponentManager::Visitor {
public:
    CompNodeInserter(TiXmlElement& components, const Release& release, bool showOptions)
        : components(components), release(release), showOptions(showOptions) {}

    void visit(QzComponent* component) override {
        const std::shared_ptr<Release> owner = component->build->getParent();
        // The visitor sees the components of all releases, so those of others are left out here,
        // and so is a component whose build has no parent release.
        if (!owner || owner->id != release.id) return;
        TiXmlElement element(component->component1 ? "component_1" : "component");
        if (component->legacy) element.SetAttribute("legacy", "true");
        element.SetAttribute("id", xml_attribute_text(component->name));
        std::string classes;
        for (const std::string& name : component->classes) {
            // The comma goes before each name but the first: a and b become "a,b", and a component
            // without classes gets an empty attribute.
            if (!classes.empty()) classes += ",";
            classes += name;
        }
        element.SetAttribute("classes", xml_attribute_text(classes));
        element.SetAttribute("action", component->getInstallModeName());
        element.SetAttribute("serverbuildtime", std::to_string(component->getAvailableBuildTime()));
        element.SetAttribute("localbuildtime", std::to_string(component->getInstalledBuildTime()));
        element.SetAttribute("serverversion", xml_attribute_text(component->getAvailableVersion()));
        element.SetAttribute("localversion", xml_attribute_text(component->getInstalledVersion()));
        element.SetAttribute("kernelupdate", "false");
        if (component->required) element.SetAttribute("required", "true");

        TiXmlElement description("description");
        description.InsertEndChild(TiXmlText(xml_attribute_text(component->getDescription())));
        // TinyXML inserts a copy of the node, so a child must be complete before this call; later
        // changes to the local object would not reach the tree.
        element.InsertEndChild(description);
        TiXmlElement dependencies("dependencies");
        auto add = [&](const std::vector<std::string>& names, const char* type) {
            for (const std::string& name : names) {
                TiXmlElement dependency("dependency");
                dependency.SetAttribute("id", xml_attribute_text(name));
                dependency.SetAttribute("type", type);
                dependencies.InsertEndChild(dependency);
            }
        };
        add(component->hardwired_with, "hardwired");
        add(component->requires_, "required");
        add(component->conflicts, "conflict");
        element.InsertEndChild(dependencies);
        components.InsertEndChild(element);
        // With options requested, the first component that belongs to a selected release ends the
        // listing with this error. As put prints only after all visits, no partial XML is written.
        if (showOptions) {
            throw error(3, 1, 1, 3)
                << "ComponentsReporter: --show-options with --enable-xml-output is not implemented.";
        }
    }

    TiXmlElement& components;
    const Release& release;
    bool showOptions;
};

}  // namespace

std::ostream& ComponentsReporter::put(std::ostream& out) const {
    const bool showOptions = Options::instance().showOptions;
    if (!xmlOutput) {
        TextComponentsReporter reporter(out, &*paramManager, showOptions);
        componentManager->accept(reporter);
        // The notice goes to the log and not to the output stream, so the listing itself stays
        // unchanged.
        if (showOptions && reporter.count == 0) Log::Line(0, 1) << options_detail::message("comps_no_options");
        return out;
    }

    TiXmlElement releases("releases");
    for (const auto& release : buildManager->releases) {
        if (!release->selected) continue;
        const std::string version = release->version.asStringNoRelease();
        TiXmlElement element("release");
        element.SetAttribute("id", xml_attribute_text(release->id));
        element.SetAttribute("version", xml_attribute_text(version));
        // The last patch is looked up by product and by the version without its release part. If
        // none is recorded, the attribute is left out.
        if (const auto* patch = MUInstalledDB::instance().lastPatch(release->product->id, version))
            element.SetAttribute("installed_patch", xml_attribute_text(patch->version.asStringNoRelease()));
        TiXmlElement description("description");
        description.InsertEndChild(TiXmlText(xml_attribute_text(release->name)));
        element.InsertEndChild(description);
        TiXmlElement components("components");
        CompNodeInserter inserter(components, *release, showOptions);
        componentManager->accept(inserter);
        // The visitor has filled the local element through its reference, so the copy into the
        // tree must wait until accept has returned.
        element.InsertEndChild(components);
        releases.InsertEndChild(element);
    }
    return printXml(out, &releases);
}
