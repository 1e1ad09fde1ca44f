/*
 * Reads an XML build description into a BuildInfFile record. The constructor calls parse, which
 * loads the document, checks its root, fills the configuration and the optional product section,
 * and then lets read_sections read the rest in a fixed order. Components come before the
 * ext_catalog section because catalog names replace missing component descriptions, and the
 * catalog is queried with the product version read earlier. Packages and copied XML elements sit
 * in the record as raw pointers, so helpers hand them over once they are complete. If an exception
 * escapes, deleteOwnedObjects frees them; otherwise the constructor also keeps the file's bytes
 * and their SHA-256 digest.
 */
#include "inventory/BuildInfFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Digest.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "inventory/RequiredVersion.h"
#include "inventory/SplitQuotedList.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Package.h"
#include "sources/ExtCatalogFeed.h"

namespace {

using component_ptr = std::shared_ptr<BuildInfFile::component_t>;

// Builds the error but does not throw it, so that callers write the throw themselves and the exit
// from their function stays visible. The key selects the message text; a and b are handed on as
// its arguments.
error description_error(const char* key, const std::string& a = std::string(), const std::string& b = std::string()) {
    error e(1, 1, 1, 3);
    e << catalog_text(key, a, b);
    return e;
}

// Demands presence, not content: an attribute written as name="" is accepted and returned as an
// empty string. Callers that cannot use an empty value have to test for it, as read_component_body
// does for the description.
std::string required_attribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    if (!value) throw description_error("err_missing_attr", name);
    return *value;
}

// An absent attribute and an empty one look the same in the result. Code that must tell them apart
// asks the element's Attribute directly, as the uninstall_support, environment and file checks do.
std::string optional_attribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

// The comparison is exact and case-sensitive, and an absent attribute gives false. With wanted
// "true", neither "True" nor " true" matches.
bool attribute_is(const TiXmlElement* element, const char* name, const char* wanted) {
    const std::string* value = element->Attribute(std::string(name));
    return value && *value == wanted;
}

bool attribute_is_yes_or_true(const TiXmlElement* element, const char* name) {
    return attribute_is(element, name, "yes") || attribute_is(element, name, "true");
}

// Walks the child elements of one name in document order.
template <class F>
void for_each_child(const TiXmlElement* parent, const char* name, F f) {
    // Visits direct children only, so a nested element of the same name must be reached by its own
    // call. A return inside f merely ends the work on one child; an exception from f stops the
    // walk.
    for (const TiXmlElement* child = parent->FirstChildElement(name); child; child = child->NextSiblingElement(name))
        f(child);
}

// The element's first text node, or null when it has none.
const TiXmlText* first_text_node(const TiXmlElement* element) {
    // Comments and child elements that stand before the text are passed over, so the text need not
    // be the first node.
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text;
    return nullptr;
}

// The const_cast is needed because tinybind::Element is built from a non-const pointer, while the
// readers here pass const elements around.
std::string element_text(const TiXmlElement* element) {
    return tinybind::get_text(tinybind::Element(const_cast<TiXmlElement*>(element)), false);
}

// The caller owns the result. A copy is needed wherever an element is kept in the record, because
// the document is a local variable of parse and its nodes are destroyed with it.
TiXmlElement* deep_copy(const TiXmlElement* element) {
    std::unique_ptr<TiXmlNode> copy(element->Clone());
    TiXmlElement* result = copy->ToElement();
    if (!result) throw internal_error("BuildInfFile", __LINE__);
    // The unique_ptr lets go only after the cast has succeeded; until then it frees the clone if
    // the function throws.
    copy.release();
    return result;
}

// Clearing the list after the deletes leaves no dangling pointers, so calling this again on the
// same list does nothing.
void delete_packages(std::vector<Package*>& packages) {
    for (Package* package : packages) delete package;
    packages.clear();
}

// Gives up what a component record owns; for a record that nobody takes over.
void release_component(BuildInfFile::component_t& component) {
    // Each pointer is reset and each list emptied, so a record may pass through here twice. That
    // can happen to a component already stored in the BuildInfFile when deleteOwnedObjects is
    // called more than once.
    delete_packages(component.packages);
    delete_packages(component.bootstrapper_packages);
    delete component.bootstrapper;
    component.bootstrapper = nullptr;
    delete component.settings;
    component.settings = nullptr;
}

// Reads one package element into a package of the given type letter and appends it.
Package* append_package(std::vector<Package*>& list, const TiXmlElement* element, Package::type_t type) {
    // The package is created with 'n' and then given the caller's type by setType, so the type
    // argument decides what the list finally holds.
    std::unique_ptr<Package> package(Package::createFromXml(element, 'n'));
    package->setType(type);
    // The order matters: if push_back throws, the unique_ptr still owns the package and deletes
    // it. After release the list is the owner, and the returned pointer is only for looking at the
    // package.
    list.push_back(package.get());
    return package.release();
}

// The bootstrapper element of a build or component: its copy and its packages of type 'b'.
void read_bootstrapper(const TiXmlElement* element, TiXmlElement*& copy, std::vector<Package*>& packages) {
    // The copy goes into the owner's field before any package is read. If a package then fails,
    // the cleanup of the component or of the whole record finds and frees both the copy and the
    // packages added so far.
    copy = deep_copy(element);
    std::size_t count = 0;
    for_each_child(element, "package", [&](const TiXmlElement* p) {
        Log::Line(3) << " add package " << append_package(packages, p, 'b')->getFileName();
        ++count;
    });
    Log::Line(3) << count << " build packages added from bootstrapper";
}

// Serves both a single component and the build root. Scope, name and script must be present, and a
// missing one ends the reading; launcher and options may be absent and are then empty.
void read_examine(const TiXmlElement* owner, std::vector<BuildInfFile::examine_t>& records) {
    for_each_child(owner, "examine", [&](const TiXmlElement* e) {
        BuildInfFile::examine_t record;
        record.scope = required_attribute(e, "scope");
        record.name = required_attribute(e, "name");
        record.script = required_attribute(e, "script");
        record.launcher = optional_attribute(e, "launcher");
        record.options = optional_attribute(e, "options");
        records.push_back(record);
    });
}

// The first five attributes are mandatory, so a description lacking one of them is rejected before
// any section is read. The others fall back to an empty string, and repodata is set by the exact
// value "yes" alone.
void read_os_attributes(const TiXmlElement* root, BuildInfFile::config_t& config) {
    config.os_name = required_attribute(root, "os_name");
    config.os_vendor = required_attribute(root, "os_vendor");
    config.os_version = required_attribute(root, "os_version");
    config.os_arch = required_attribute(root, "os_arch");
    config.environment = required_attribute(root, "environment");
    config.os_release_name = optional_attribute(root, "os_release_name");
    config.qv_template_prefix = optional_attribute(root, "qv-template-prefix");
    config.qv_template_suffix = optional_attribute(root, "qv-template-suffix");
    config.deprecated = optional_attribute(root, "deprecated");
    config.repodata = attribute_is(root, "repodata", "yes");

    // Source and minimal_version are mandatory only when a yum element exists.
    if (const TiXmlElement* yum = root->FirstChildElement("yum")) {
        config.yum_source = required_attribute(yum, "source");
        config.yum_minimal_version = required_attribute(yum, "minimal_version");
        // The product section is read later; the line names the release as the file does.
        std::string releaseId;
        if (const TiXmlElement* product = root->FirstChildElement("product"))
            if (const TiXmlElement* release = product->FirstChildElement("release"))
                releaseId = optional_attribute(release, "id");
        Log::Line(3) << "DEBUG: release " << releaseId << " have facilities for install/update and use yum.";
    }
}

// What is read before a failure stays; the caller turns the failure into a warning.
void read_product(TiXmlElement* root, BuildInfFile::product_t& product) {
    // Fields are assigned one by one as they are found, so an exception half way leaves the later
    // ones as they were. For example, if the release element cannot be obtained, the id and the
    // key package groups are already stored but the version is not.
    const tinybind::Element section = tinybind::get_child_element(tinybind::Element(root), "product");
    product.id = optional_attribute(section.element, "id");
    for_each_child(section.element, "keypackages", [&](const TiXmlElement* group) {
        std::vector<std::string> names;
        for_each_child(group, "keypackage", [&](const TiXmlElement* k) { names.push_back(element_text(k)); });
        // Key packages stay grouped, one inner list for each keypackages element, even an empty
        // one. Upgrade and product codes from all groups go into two flat lists instead. The names
        // are element text here, whereas components give theirs in a name attribute.
        product.keypackages.push_back(names);
        for_each_child(group, "upgrade_code",
                       [&](const TiXmlElement* c) { product.upgrade_codes.push_back(element_text(c)); });
        for_each_child(group, "product_code",
                       [&](const TiXmlElement* c) { product.product_codes.push_back(element_text(c)); });
    });
    const tinybind::Element release = tinybind::get_child_element(section, "release");
    product.release_id = optional_attribute(release.element, "id");
    product.release_name = optional_attribute(release.element, "name");
    product.codename = optional_attribute(release.element, "codename");
    product.version = optional_attribute(release.element, "version");
    product.upgrade_allowed_from = optional_attribute(release.element, "upgrade_allowed_from");
    product.parameters_file = optional_attribute(release.element, "parameters_file");
}

void read_key_packages(const TiXmlElement* element, BuildInfFile::component_t& component) {
    for_each_child(element, "keypackages", [&](const TiXmlElement* group) {
        BuildInfFile::keypackages_t keys;
        for_each_child(group, "keypackage",
                       [&](const TiXmlElement* k) { keys.keypackage.push_back(required_attribute(k, "name")); });
        for_each_child(group, "nokeypackage",
                       [&](const TiXmlElement* k) { keys.nokeypackage.push_back(required_attribute(k, "name")); });
        for_each_child(group, "keyprovide",
                       [&](const TiXmlElement* k) { keys.keyprovide.push_back(required_attribute(k, "name")); });
        // A group without a single entry of the three kinds is an error, so every stored group has
        // at least one condition in it. A component with no keypackages element at all passes.
        if (keys.keypackage.empty() && keys.nokeypackage.empty() && keys.keyprovide.empty())
            throw description_error("err_binf3_compkey", component.name);
        component.keypackages.push_back(keys);
    });
}

// The name attributes of the item children of the first list element; a missing name is empty.
void read_name_list(const TiXmlElement* element, const char* listName, const char* itemName,
                    std::vector<std::string>& names) {
    // Only the first list element is read; a second one with the same name is ignored. This
    // differs from keypackages, where every element adds a group.
    if (const TiXmlElement* list = element->FirstChildElement(listName))
        for_each_child(list, itemName,
                       [&](const TiXmlElement* item) { names.push_back(optional_attribute(item, "name")); });
}

void read_relations(const TiXmlElement* element, const char* name, std::vector<std::string>& names) {
    for_each_child(element, name, [&](const TiXmlElement* relation) {
        // A relation element without text adds nothing, so no empty names come from it.
        if (const TiXmlText* text = first_text_node(relation)) names.push_back(text->ValueStr());
    });
}

void read_component_body(const TiXmlElement* element, BuildInfFile::component_t& component) {
    const std::string* uninstall = element->Attribute(std::string("uninstall_support"));
    // Support is on unless the value is exactly "false": an absent attribute or "no" leaves it on.
    // The attribute of the same name on the build root works the other way round and needs "yes"
    // or "true".
    component.uninstall_support = !uninstall || *uninstall != "false";
    component.component_1 = element->ValueStr() == "component_1";
    component.legacy = attribute_is(element, "legacy", "true");
    component.name = required_attribute(element, "name");
    component.description = required_attribute(element, "description");
    // This text also serves as a marker. read_ext_catalog rebuilds the same string to find
    // components still waiting for a description, so the two places must be changed together. A
    // component "db" gets "db (description empty)".
    if (component.description.empty()) component.description = component.name + " (description empty)";

    try {
        for (const std::string& item : split_quoted_list(optional_attribute(element, "classes")))
            component.classes.push_back(item);
    } catch (error& e) {
        // The handler takes the error by reference and rethrows with a bare throw, so the line
        // naming the component travels on with the original error.
        e.append(1, 1, 1, 3) << format_text("Failed to parse list of classes for product component '%s'.",
                                            component.name);
        throw;
    }

    component.hidden = attribute_is(element, "hidden", "true");
    component.show_installed_hidden = attribute_is(element, "show_installed_hidden", "true");
    component.deny_implicit_removal = attribute_is(element, "deny_implicit_removal", "true");
    // Assigned only when the attribute exists, so that an absent one leaves the field at its
    // initial value.
    if (const std::string* environment = element->Attribute(std::string("environment")))
        component.environment = *environment;

    if (const TiXmlElement* bootstrapper = element->FirstChildElement("bootstrapper")) {
        Log::Line(3) << "parse bootstrapper for component " << component.name;
        read_bootstrapper(bootstrapper, component.bootstrapper, component.bootstrapper_packages);
    }

    read_key_packages(element, component);
    read_name_list(element, "expackages", "expackage", component.expackages);
    read_name_list(element, "rmpackages", "rmpackage", component.rmpackages);
    for_each_child(element, "qvtemplate",
                   [&](const TiXmlElement* t) { component.qvtemplates.push_back(required_attribute(t, "name")); });
    read_relations(element, "hardwired_with", component.hardwired_with);
    read_relations(element, "requires", component.requires_);
    read_relations(element, "conflicts", component.conflicts);

    for_each_child(element, "package", [&](const TiXmlElement* p) {
        append_package(component.packages, p, 'b');
        // The component keeps one settings element, so when several packages carry one, the last
        // in document order wins. The copy is made before the old one is deleted: if copying
        // throws, the field still points at a live element that can be freed once.
        if (const TiXmlElement* settings = p->FirstChildElement("settings")) {
            TiXmlElement* copy = deep_copy(settings);
            delete component.settings;
            component.settings = copy;
        }
    });

    read_examine(element, component.examine);

    if (const TiXmlElement* ports = element->FirstChildElement("comp_ports_options")) {
        for_each_child(ports, "port", [&](const TiXmlElement* port) {
            std::map<std::string, std::string> options;
            for_each_child(port, "option", [&](const TiXmlElement* o) {
                // A repeated option name within a port keeps the last value, and a repeated port
                // name replaces the earlier port's whole option map instead of merging with it.
                options[optional_attribute(o, "name")] = optional_attribute(o, "value");
            });
            component.ports_options[optional_attribute(port, "name")] = options;
        });
    }
}

// The component, or null when it names nothing to install or to recognise it by.
component_ptr read_component(const TiXmlElement* element) {
    // The record is filled through raw pointers which release_component frees, so both ways of
    // abandoning it, the exception and the ignored component, must call that function before the
    // shared_ptr goes.
    auto component = std::make_shared<BuildInfFile::component_t>();
    try {
        read_component_body(element, *component);
    } catch (...) {
        release_component(*component);
        throw;
    }
    // Any one of the four lists is enough to keep the component. Bootstrapper packages and
    // relations do not count, so a component that has only those is dropped with a warning.
    if (component->packages.empty() && component->keypackages.empty() && component->qvtemplates.empty() &&
        component->ports_options.empty()) {
        Log::Line(0) << "Warning: component " << component->name << " have no build or keypackages, ignore.";
        release_component(*component);
        return nullptr;
    }
    return component;
}

void read_components(const TiXmlElement* root, BuildInfFile& info) {
    // All child elements are walked in one pass, not one name at a time, so that components and
    // includes keep their relative document order in the list.
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "component" || name == "component_1") {
            if (component_ptr component = read_component(child)) info.components.push_back(component);
        } else if (name == "include") {
            // An include leaves a placeholder that marks its position: the name is the fixed
            // constant and the description holds the value of the config attribute instead of a
            // readable text.
            auto placeholder = std::make_shared<BuildInfFile::component_t>();
            placeholder->name = BuildInfFile::INCLUDE_PLACEHOLDER_NAME;
            placeholder->description = required_attribute(child, "config");
            info.components.push_back(placeholder);
        }
    }
    // Placeholders count, so a description made up of includes alone is accepted. One whose
    // components were all ignored is not.
    if (info.components.empty()) throw description_error("err_binf3_comps", info.config_location);
}

// The section may be missing, but a type that is listed has to name at least one component, and
// each name must be non-empty. The log line gives the type and position before the error is
// thrown.
void read_installation_types(const TiXmlElement* root, std::vector<BuildInfFile::insttype_t>& types) {
    const TiXmlElement* section = root->FirstChildElement("installation_types");
    if (!section) return;
    for_each_child(section, "type", [&](const TiXmlElement* element) {
        BuildInfFile::insttype_t type;
        type.description = optional_attribute(element, "description");
        type.name = optional_attribute(element, "name");
        for_each_child(element, "component", [&](const TiXmlElement* c) {
            const std::string component = element_text(c);
            if (component.empty()) {
                Log::Line(0) << "Installation type '" << type.name << "' names an empty component"
                             << tinybind::get_position_text(tinybind::Element(const_cast<TiXmlElement*>(c)));
                throw internal_error("BuildInfFile", __LINE__);
            }
            type.components.push_back(component);
        });
        if (type.components.empty()) {
            Log::Line(0) << "Installation type '" << type.name << "' names no component"
                         << tinybind::get_position_text(tinybind::Element(const_cast<TiXmlElement*>(element)));
            throw internal_error("BuildInfFile", __LINE__);
        }
        types.push_back(type);
    });
}

// Calls itself for the groups nested in each group; the recursion ends at a group without group
// children, which gets an empty list.
std::vector<BuildInfFile::group_t> read_groups(const TiXmlElement* parent) {
    std::vector<BuildInfFile::group_t> result;
    for_each_child(parent, "group", [&](const TiXmlElement* element) {
        BuildInfFile::group_t group;
        group.radio = attribute_is(element, "type", "radio");
        group.description = optional_attribute(element, "description");
        group.name = optional_attribute(element, "name");
        for_each_child(element, "component", [&](const TiXmlElement* member) {
            const std::string name =
                tinybind::get_attribute(tinybind::Element(const_cast<TiXmlElement*>(member)), "name");
            group.components.push_back(name);
            // When several members are marked as default, the last one is kept.
            if (attribute_is(member, "default", "true")) group.default_component = name;
        });
        if (const TiXmlElement* rules = element->FirstChildElement("switch_rules")) {
            // The flag is set by the element itself, so an empty switch_rules element can be told
            // from none at all, although the rule list is empty in both cases.
            group.has_switch_rules = true;
            for_each_child(rules, "allow", [&](const TiXmlElement* allow) {
                group.switch_rules.emplace_back(optional_attribute(allow, "from"), optional_attribute(allow, "to"));
            });
        }
        group.groups = read_groups(element);
        result.push_back(group);
    });
    return result;
}

// The leading decimal number of a value like "512M" or "512", in kilobytes. A value that does not
// begin with a number needs nothing; one too large for the field needs as much as it can say.
std::int32_t disk_amount(const std::string& path, const std::string& value) {
    // strtol skips leading blanks and stops at the first character that is not a digit, so "512M"
    // and "512" both give 512, returned as 524288 kilobytes. The rest of the value is not
    // examined: the number counts as megabytes whatever follows it.
    const char* start = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long megabytes = std::strtol(start, &end, 10);
    // When no digits were consumed, end still equals start. This separates a value such as "none"
    // from a real "0", which returns 0 without a warning.
    if (end == start) {
        Log::Line(1) << "Warning: disk space '" << value << "' for " << path << " is not a number, 0 assumed";
        return 0;
    }
    const long long kilobytes = static_cast<long long>(megabytes) * 1024;
    if (errno == ERANGE || kilobytes > INT32_MAX || kilobytes < INT32_MIN) {
        Log::Line(1) << "Warning: disk space '" << value << "' for " << path << " is out of range";
        return megabytes < 0 ? INT32_MIN : INT32_MAX;
    }
    return static_cast<std::int32_t>(kilobytes);
}

void read_diskspace(const TiXmlElement* root, std::map<std::string, std::int32_t>& diskspace) {
    const TiXmlElement* section = root->FirstChildElement("diskspace");
    // A missing section is only logged and leaves the map as it is. Within the section both
    // attributes are mandatory, and a path given twice keeps its last amount.
    if (!section) {
        Log::Line(2) << "Warning: no 'diskspace' section in config";
        return;
    }
    for_each_child(section, "directory_use", [&](const TiXmlElement* use) {
        const std::string path = required_attribute(use, "path");
        const std::string value = required_attribute(use, "value");
        diskspace[path] = disk_amount(path, value);
    });
}

void read_updates(const TiXmlElement* root, BuildInfFile& info) {
    const TiXmlElement* section = root->FirstChildElement("updates");
    if (!section) {
        Log::Line(1) << "No updates section in this build";
        return;
    }
    info.updates.dir = required_attribute(section, "updates_dir");
    info.updates.headers_file = optional_attribute(section, "headers_file");
    for_each_child(section, "package", [&](const TiXmlElement* p) {
        // The presence of the file attribute decides between two kinds of entry. With it the
        // element becomes an update package of type 'u'; without it the element only supplies
        // options for the package it names. An empty file attribute still counts as present.
        if (p->Attribute(std::string("file"))) {
            append_package(info.update_packages, p, 'u');
            return;
        }
        const std::string name = required_attribute(p, "name");
        std::map<std::string, std::string> options;
        for_each_child(p, "option", [&](const TiXmlElement* o) {
            const std::string option = required_attribute(o, "name");
            options[option] = required_attribute(o, "value");
        });
        // Stored even when there are no options, so the name appears in the map with an empty set.
        // A second entry for the same name replaces the first one's options.
        info.update_package_options[name] = options;
    });
}

void read_thirdparty(const TiXmlElement* root, BuildInfFile& info) {
    const TiXmlElement* section = root->FirstChildElement("thirdparty");
    if (!section) {
        Log::Line(1) << "No thirdparty section in this build";
        return;
    }
    // The directory is mandatory once the section exists. Unlike in the updates section, every
    // package element here becomes a package.
    info.thirdparty.dir = required_attribute(section, "thirdparty_dir");
    info.thirdparty.headers_file = optional_attribute(section, "headers_file");
    for_each_child(section, "package",
                   [&](const TiXmlElement* p) { append_package(info.thirdparty_packages, p, 't'); });
}

// Looks through all groups, but at the keypackage names only; a name given under nokeypackage or
// keyprovide does not make a match.
bool lists_key_package(const BuildInfFile::component_t& component, const std::string& name) {
    for (const BuildInfFile::keypackages_t& group : component.keypackages)
        for (const std::string& key : group.keypackage)
            if (key == name) return true;
    return false;
}

void read_ext_catalog(const TiXmlElement* root, BuildInfFile& info) {
    const TiXmlElement* section = root->FirstChildElement("ext_catalog");
    if (!section) {
        Log::Line(3) << "No ext_catalog section in this build";
        return;
    }
    const TiXmlElement* templ = section->FirstChildElement("package");
    if (!templ) Log::Line(3) << "No package section in ext_catalog section";

    // A URL from the options wins over the description. The url attribute is therefore demanded
    // only when no option is set.
    std::string url = OptionValues::instance().extCatalogUrl;
    if (url.empty()) url = required_attribute(section, "url");
    ExtCatalogFeed feed(url);
    // Uses the version stored by read_product. As a failure in that section is only a warning, the
    // version passed here may be one that was never filled in.
    const ExtCatalogItemMap entries = feed.fetch("unix", info.product.version);

    // Components whose description the file left to the catalog, in component order.
    std::list<BuildInfFile::component_t*> candidates;
    for (const component_ptr& component : info.components)
        if (component->description.empty() || component->description == component->name + " (description empty)")
            candidates.push_back(component.get());

    for (const auto& [code, entry] : entries) {
        // Each entry starts from a fresh copy of the template, or from a bare package element if
        // there is none. The attributes set below replace the template's own, while its other
        // attributes and children carry over to the new package.
        std::unique_ptr<TiXmlElement> element(templ ? deep_copy(templ) : new TiXmlElement("package"));
        element->SetAttribute("name", "ext-" + code);
        element->SetAttribute("file", "");
        element->SetAttribute("version", entry.version);
        element->SetAttribute("release", entry.release);
        element->SetAttribute("arch", "noarch");

        std::unique_ptr<Package> package(Package::createFromXml(element.get(), 'e'));
        auto* extension = dynamic_cast<ExtCatalogPackage*>(package.get());
        // The setters below belong to ExtCatalogPackage, so any other result is treated as an
        // internal error; the unique_ptr deletes the package on that path.
        if (!extension) throw internal_error("BuildInfFile", __LINE__);
        extension->setCode(code);
        extension->setDisplayName(entry.name);
        extension->setDownloadUrl(entry.downloadUrl);
        info.ext_catalog_packages.push_back(package.release());

        // An entry without a name still yields a package, but it has no text to offer as a
        // description.
        if (entry.name.empty()) continue;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            if (lists_key_package(**it, "ext-" + code)) {
                (*it)->description = entry.name;
                // Taking the component off the list means the first matching entry settles its
                // description and later ones cannot overwrite it. The break must follow at once,
                // since erase has invalidated the iterator. An entry with code "abc" describes at
                // most one component, the first whose key packages include "ext-abc".
                candidates.erase(it);
                break;
            }
        }
    }
}

void read_package_names(const TiXmlElement* root, const char* sectionName, const char* absentText, bool nameRequired,
                        std::vector<std::string>& names) {
    // A missing section is normal and logs the caller's text. When the name is not required, a
    // package element without one adds an empty string to the list.
    const TiXmlElement* section = root->FirstChildElement(sectionName);
    if (!section) {
        Log::Line(1) << absentText;
        return;
    }
    for_each_child(section, "package", [&](const TiXmlElement* p) {
        names.push_back(nameRequired ? required_attribute(p, "name") : optional_attribute(p, "name"));
    });
}

// "deb" and "rpm" switch the check on only for the matching family of systems, so one description
// can serve both. An absent attribute or any unknown value means no check.
bool gpg_check_wanted(const TiXmlElement* root) {
    const std::string value = optional_attribute(root, "gpgcheck");
    if (value == "yes" || value == "true") return true;
    if (value == "deb") return Opsys().isDebianLike();
    if (value == "rpm") return Opsys().isRedHatLike();
    return false;
}

// Text nodes keep their line breaks: an armored key joined into one line cannot be imported. Only
// the key is read so; every other text of the description is read with the parser's defaults.
std::string raw_key_text(const std::string& path) {
    const bool condensing = TiXmlBase::IsWhiteSpaceCondensed();
    // The setting is a static member shared by all TinyXML documents and takes effect while
    // parsing, so it has to be changed before the load. That is also why the file is loaded a
    // second time rather than reusing the document parse already holds.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document(path);
    bool loaded = true;
    std::string failure;
    try {
        tinybind::load_file(document, path);
    } catch (const tinybind::err& x) {
        // The failure is only noted here and thrown further down, after the old whitespace setting
        // is back in place. Throwing from the handler would leave later documents parsed without
        // condensing.
        loaded = false;
        failure = tinybind::failure_text(x);
    }
    TiXmlBase::SetCondenseWhiteSpace(condensing);
    if (!loaded) throw description_error("err_config_parse", path, failure);
    TiXmlElement* root = document.RootElement();
    TiXmlElement* key = root ? root->FirstChildElement("gpg_public_key") : nullptr;
    // The caller has already seen the key element in its own document, so its absence now means
    // the two loads saw different contents.
    if (!key) throw description_error("err_config_parse", path, "the file changed while it was read");
    return tinybind::get_text(tinybind::Element(key), false);
}

// The key's lines without the indentation of the description and without blank lines around it.
std::string armored_key_text(const std::string& text) {
    // Splits, trims, drops blank lines at the end, then joins while skipping blank lines at the
    // start. Blank lines in the middle stay, since an armored key has one between its headers and
    // its data. For example, the lines "", "  A", "", "  B", " " become "A", "", "B", joined by
    // line breaks with none at the end.
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // The test includes equality so that the piece after the last line break is taken too, even if
    // empty. At the end of the text, start becomes size plus one and the loop stops.
    while (start <= text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const auto first = line.find_first_not_of(" \t\r");
        // The carriage return is among the trimmed characters, so a file with Windows line ends
        // gives the same key text.
        line =
            first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string result;
    for (const std::string& line : lines) {
        if (result.empty() && line.empty()) continue;
        if (!result.empty()) result += '\n';
        result += line;
    }
    return result;
}

void read_sections(const std::string& path, TiXmlElement* root, BuildInfFile& info) {
    // Must run before read_ext_catalog, which searches the finished component list and writes
    // descriptions into it.
    read_components(root, info);
    read_installation_types(root, info.insttypes);
    if (const TiXmlElement* groups = root->FirstChildElement("component_groups")) info.groups = read_groups(groups);
    read_diskspace(root, info.diskspace);
    read_updates(root, info);
    read_thirdparty(root, info);
    read_ext_catalog(root, info);
    read_package_names(root, "removable_packages", "No removers section in this build.", true, info.removable_packages);
    read_package_names(root, "force_remove_packages", "No force remove packages list in this build.", false,
                       info.force_remove_packages);
    read_package_names(root, "preferred_packages", "No preferrers section in this build.", true,
                       info.preferred_packages);
    info.config.send_feedback = attribute_is_yes_or_true(root, "send_feedback");
    info.config.uninstall_support = attribute_is_yes_or_true(root, "uninstall_support");
    info.config.gpgcheck = gpg_check_wanted(root);
    if (TiXmlElement* key = root->FirstChildElement("gpg_public_key")) {
        // Checked on the condensed document too, so that both readings agree on what is an error.
        tinybind::get_text(tinybind::Element(key), false);
        info.config.gpg_public_key = armored_key_text(raw_key_text(path));
    }
    if (const TiXmlElement* bootstrapper = root->FirstChildElement("bootstrapper")) {
        Log::Line(3) << "parse bootstrapper for build";
        read_bootstrapper(bootstrapper, info.config.bootstrapper, info.config.bootstrapper_packages);
    }
    read_examine(root, info.config.examine);
}

void parse(const std::string& path, BuildInfFile& info) {
    if (path.empty()) throw description_error("err_inf_fname");
    Log::Line(3) << "Load and parse component list from " << path;

    // This document lives until the end of the function, and all elements passed to the readers
    // point into it. Whatever has to last longer is copied by deep_copy or turned into strings and
    // packages.
    TiXmlDocument document(path);
    try {
        tinybind::load_file(document, path);
    } catch (const tinybind::err& x) {
        // The parser's own exception type is translated here, so that callers get the same error
        // type for an unreadable file as for a faulty description.
        throw description_error("err_config_parse", path, tinybind::failure_text(x));
    }
    TiXmlElement* root = document.RootElement();
    if (!root) throw description_error("err_inf3_root", path);
    RequiredVersion::check_required_QZ_version(tinybind::Element(root));
    if (root->ValueStr() != "build" && root->ValueStr() != "build_1") throw description_error("err_binf3_build", path);

    read_os_attributes(root, info.config);

    // The product section is optional: whatever is wrong in it costs only its own fields.
    try {
        // The two handlers cover the program's error type and the one thrown by tinybind; an
        // exception of another type still ends the reading.
        read_product(root, info.product);
    } catch (const error& e) {
        Log::Line(1) << "Warning: There is some error during read optional config section 'product': " << e.getText();
    } catch (const tinybind::err& e) {
        Log::Line(1) << "Warning: There is some error during read optional config section 'product': " << e.text;
    }

    info.build.dir = required_attribute(root, "build_dir");
    info.build.headers_file = optional_attribute(root, "headers_file");

    try {
        read_sections(path, root, info);
    } catch (error& e) {
        // The path is added to the last line of the existing error, so the original message comes
        // first and the file name follows it. The bare throw passes on the same, amended object.
        e.lines.back() += ". Error while parse " + path;
        throw;
    }

    info.config.apt_repository = optional_attribute(root, "apt_repository");
    info.config.apt_source = optional_attribute(root, "apt_source");
}

}  // namespace

// C++ does not run the destructor of an object whose constructor throws, so the cleanup has to be
// called from the handler before the exception goes on.
BuildInfFile::BuildInfFile(const std::string& path, const std::string& location) : config_location(location) {
    try {
        parse(path, *this);
        // The file is read again in binary mode so that the digest covers its exact bytes, not the
        // parsed form. If it cannot be opened or read now, the record is still valid and bytes and
        // digest are simply left unset.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in.is_open()) text << in.rdbuf();
        if (in.is_open() && !in.bad()) {
            bytes = text.str();
            digest = digest::of_text(digest::Algorithm::sha256, bytes);
        }
    } catch (...) {
        // Nobody takes over what a failed reading made.
        deleteOwnedObjects();
        throw;
    }
}

void BuildInfFile::deleteOwnedObjects() {
    // Empties the component records but keeps them in the list, so a holder of a shared pointer
    // still sees the names while the packages are gone. Every pointer is reset and every list
    // cleared, which makes a second call harmless.
    for (const std::shared_ptr<component_t>& component : components) release_component(*component);
    delete_packages(config.bootstrapper_packages);
    delete config.bootstrapper;
    config.bootstrapper = nullptr;
    delete_packages(update_packages);
    delete_packages(thirdparty_packages);
    delete_packages(ext_catalog_packages);
}
