/*
 * Builds the XML answer to a browser request and reads the fields out of request elements.
 * beginAnswer() has to come before the send methods: it creates the document whose root they
 * extend and whose status they change, and root() throws without it. Warnings are queued apart
 * from the document and are written when getAnswer() is called. Components and settings are sent
 * by visitors that keep a stack of open elements, so nested groups and choices become nested XML.
 * Stored secrets go out as a placeholder, and mask_request_for_log gives a copy of a request with
 * its secrets starred out.
 */
#include "webui/BackendProtocol.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>

#include "common/Feedback.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/ProductsProgress.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/InstTypes.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "run/ComponentsExamine.h"
#include "sources/SourceUrl.h"
#include "webui/ProtocolUtils.h"

// Stands in for a secret that has a value. When it comes back in the proxy password field,
// parsePreferences leaves the stored password as it is.
const char* const BackendProtocol::SECRET_PLACEHOLDER = "__setwright_unchanged_secret__";

// The value wins over the default, and a parameter with neither gives an empty string. The
// qualified call asks Param's own hasValue(), even where a derived class overrides it.
std::string BackendProtocol::sentValue(const Param& param) {
    if (param.Param::hasValue()) return param.getValue();
    if (param.hasDefault()) return param.getDefault();
    return std::string();
}

namespace {

// Callers pass __LINE__, so the number in the error leads to the check that failed.
error internal(int line) { return internal_error("BackendProtocol", line); }

// InsertEndChild puts a copy into the tree, and the returned pointer is that copy. Later changes
// to child do not reach the document, so callers go on with the result.
TiXmlElement* append(TiXmlElement* parent, const TiXmlElement& child) {
    return parent->InsertEndChild(child)->ToElement();
}

// Looks at direct children only and returns the first match, or null. Elements without the
// attribute are passed over. The std::string overload of Attribute returns a pointer to a string,
// so the comparison is by content.
TiXmlElement* child_with(TiXmlElement* parent, const char* name, const char* attribute, const std::string& value) {
    for (TiXmlElement* c = parent->FirstChildElement(name); c; c = c->NextSiblingElement(name)) {
        const std::string* v = c->Attribute(std::string(attribute));
        if (v && *v == value) return c;
    }
    return nullptr;
}

TiXmlElement* first_child(TiXmlElement* parent, const char* name) { return parent->FirstChildElement(name); }

// The text is given raw: TinyXML escapes characters such as < and & when the document is printed,
// so escaping it here would double them.
void add_text_child(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

}  // namespace

BackendProtocol::BackendProtocol() = default;
// Destroying the answer needs the complete TiXmlDocument type, which this place has through
// tinyxml.h.
BackendProtocol::~BackendProtocol() = default;

// Replaces an earlier answer, and with it the elements that pointers from root() led to. The
// warning queue is left alone, so warnings pushed before this call can still go out with the new
// answer. The status starts as ok, and the send methods change it where they need to.
void BackendProtocol::beginAnswer() {
    answer = std::make_unique<TiXmlDocument>();
    answer->InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement top("setwright");
    top.SetAttribute("status", "ok");
    answer->InsertEndChild(top);
}

// The document keeps ownership of the element; the pointer holds until the next beginAnswer().
TiXmlElement* BackendProtocol::root() const {
    if (!answer || !answer->RootElement()) throw internal(__LINE__);
    return answer->RootElement();
}

tinybind::Element BackendProtocol::answerRoot() const { return tinybind::Element(root()); }

// Writes the queued warnings at the last moment, when the status and the first element are known,
// as flushWarnings() decides by both. A second call repeats nothing, because written warnings
// leave the queue. The document stays owned by this object.
TiXmlDocument* BackendProtocol::getAnswer() {
    if (!answer) throw internal(__LINE__);
    flushWarnings();
    return answer.get();
}

void BackendProtocol::addWarning(const std::string& text) {
    // Called only for its exception: a warning is taken here only once an answer has been begun.
    root();
    warnings.push_back(text);
}

// Unlike addWarning(), this works before beginAnswer(); the text waits in the queue.
void BackendProtocol::pushWarning(const std::string& text) { warnings.push_back(text); }

// Judges the answer by its first element alone. An answer that starts with page, data or log takes
// no warnings, while one with no elements yet does.
bool BackendProtocol::canCarryWarnings() const {
    static const std::set<std::string> silent{"page", "data", "log"};
    const TiXmlElement* first = root()->FirstChildElement();
    return !first || silent.count(first->ValueStr()) == 0;
}

void BackendProtocol::flushWarnings() {
    if (warnings.empty()) return;
    TiXmlElement* top = root();
    const std::string* status = top->Attribute(std::string("status"));
    // Only an ok or warning status may become warning; error, bad_values and the like must not be
    // overwritten. Returning here keeps the queue, so the warnings wait for a later answer that
    // can take them. For example, a warning queued before sendError() stays out of the error
    // answer and goes out after the next beginAnswer() if that answer ends as ok.
    if (!status || (*status != "ok" && *status != "warning") || !canCarryWarnings()) return;
    for (const std::string& text : warnings) {
        TiXmlElement warning("warning");
        warning.InsertEndChild(TiXmlText(text));
        top->InsertEndChild(warning);
    }
    warnings.clear();
    top->SetAttribute("status", "warning");
}

// Changes attributes of the root only, so elements appended before the error stay in the answer.
void BackendProtocol::sendError(const std::string& text, const std::string& className) {
    Log::Line(3) << "BackendProtocol::sendError: " << text;
    TiXmlElement* top = root();
    top->SetAttribute("status", "error");
    top->SetAttribute("error_message", text);
    top->SetAttribute("error_class", className);
}

// This status and the next one replace ok, so queued warnings are held back just as they are for
// an error.
void BackendProtocol::sendPrepareSelfUpgrade() { root()->SetAttribute("status", "prepare_self_upgrade"); }
void BackendProtocol::sendStartSelfUpgrade() { root()->SetAttribute("status", "start_self_upgrade"); }

// --- requests --------------------------------------------------------------------------------------

std::string BackendProtocol::parseSetLocale(const tinybind::Element& request) {
    // select_child_by_name moves the handle it is given, so it works on a copy and the request
    // stays at its own element. A null element afterwards means that the child was not found, and
    // reason says why.
    tinybind::Element locale(request);
    tinybind::select_child_by_name(locale, "locale");
    if (!locale.element) {
        error e(3, 1, 1, 3);
        e << "Invalid 'set_locale' request: " << locale.reason;
        throw e;
    }
    return tinybind::get_optional_attribute(locale, "name");
}

int BackendProtocol::parseLogSize(const tinybind::Element& request) {
    const tinybind::Element command = tinybind::get_child_element(request, "command");
    const std::string size = tinybind::get_optional_attribute(command, "size");
    // An empty size is an error here instead of being passed on as a number.
    if (size.empty()) throw internal(__LINE__);
    return string_to_int(size);
}

void BackendProtocol::parseProductIcon(const tinybind::Element& request, std::string& productId, bool& enabled) {
    const tinybind::Element command = tinybind::get_child_element(request, "command");
    productId = tinybind::get_optional_attribute(command, "prod_id");
    enabled = tinybind::get_bool_attribute(command, "enabled");
}

std::vector<ProductSelection> BackendProtocol::parseProductSelection(const tinybind::Element& request) {
    const tinybind::Element products = tinybind::get_child_element(request, "products");
    // Parsing has a side effect: the feedback choice is stored at once. Without the attribute the
    // earlier choice stays, so leaving it out is not the same as sending false.
    if (products.element->Attribute(std::string("customer_feedback_enabled")))
        set_feedback_enabled(tinybind::get_bool_attribute(products, "customer_feedback_enabled"));
    std::vector<ProductSelection> list;
    for (tinybind::child_iterator it(products, "product"); it; ++it) {
        const tinybind::Element product(*it);
        ProductSelection selection;
        selection.productId = tinybind::get_optional_attribute(product, "id");
        selection.releaseId = tinybind::get_optional_attribute(product, "release_id");
        selection.installationType = tinybind::get_optional_attribute(product, "installation_type");
        // Without the attribute the selection keeps the default that ProductSelection gives it.
        if ((*it)->Attribute(std::string("customize")))
            selection.customize = tinybind::get_bool_attribute(product, "customize");
        list.push_back(selection);
    }
    return list;
}

// Gives one entry for each product element, even when none of its components is to change. With a
// as install, b as remove and c in another state, the entry holds install {a} and remove {b}; c is
// logged and appears in neither list.
std::vector<driver::selection_t> BackendProtocol::parseComponentSelection(const tinybind::Element& request) {
    const tinybind::Element products = tinybind::get_child_element(request, "products");
    std::vector<driver::selection_t> list;
    for (tinybind::child_iterator it(products, "product"); it; ++it) {
        driver::selection_t selection;
        selection.productId = tinybind::get_optional_attribute(tinybind::Element(*it), "id");
        const tinybind::Element components = tinybind::get_child_element(tinybind::Element(*it), "components");
        for (tinybind::child_iterator c(components, "component"); c; ++c) {
            const std::string id = tinybind::get_optional_attribute(tinybind::Element(*c), "id");
            const std::string state = tinybind::get_optional_attribute(tinybind::Element(*c), "state");
            if (state == "install")
                selection.install.push_back(id);
            else if (state == "remove")
                selection.remove.push_back(id);
            else
                Log::Line(3) << "DEBUG: BackendProtocol::parseComponentSelection : ignored state (" << state
                             << ") of component " << id;
        }
        list.push_back(selection);
    }
    return list;
}

// The return value says whether the browser answered the question at all, and confirm holds the
// answer. Without the element confirm is not written, so the caller's value stays and must not be
// read as an answer.
bool BackendProtocol::parseReinstallOldPatch(const tinybind::Element& request, bool& confirm) {
    tinybind::Element answerElement(request);
    tinybind::select_child_by_name(answerElement, "reinstall_old_patch");
    if (!answerElement.element) return false;
    confirm = string_to_bool(tinybind::get_optional_attribute(answerElement, "confirm"));
    return true;
}

// Collects values by product id and then by setting id. A setting given twice keeps the later
// value, and a product with an empty settings element gets no entry, because entries arise only
// when a setting is stored. Values are handed over as posted: a secret the admin did not touch
// arrives as SECRET_PLACEHOLDER and is not compared here.
settings_values_t BackendProtocol::parseComponentParams(const tinybind::Element& request) {
    tinybind::Element products(request);
    tinybind::select_child_by_name(products, "products");
    if (!products.element) throw internal(__LINE__);
    settings_values_t values;
    for (tinybind::child_iterator it(products, "product"); it; ++it) {
        const std::string productId = tinybind::get_optional_attribute(tinybind::Element(*it), "id");
        tinybind::Element settings(*it);
        tinybind::select_child_by_name(settings, "settings");
        if (!settings.element) throw internal(__LINE__);
        for (tinybind::child_iterator s(settings, "setting"); s; ++s) {
            const tinybind::Element setting(*s);
            values[productId][tinybind::get_optional_attribute(setting, "id")] =
                tinybind::get_optional_attribute(setting, "value");
        }
    }
    return values;
}

// Returns true when the admin chose to ignore the examine results. Otherwise the results are put
// into the answer again, so the caller has nothing more to add for the page to show them.
bool BackendProtocol::parsePreExamine(const tinybind::Element& request, ComponentsExamine* examine) {
    tinybind::Element element(request);
    tinybind::select_child_by_name(element, "examine");
    if (!element.element) throw internal(__LINE__);
    const bool ignore = tinybind::get_bool_attribute(element, "ignore");
    if (!ignore) {
        sendExamineResults(examine);
        // Must follow sendExamineResults(), which sets the status to ok.
        root()->SetAttribute("status", "warning");
    }
    return ignore;
}

// Reads the three sections independently, so one answer can report mistakes in several of them. A
// section that is absent leaves its preferences as they were. Fields are written while reading, so
// after a false result the preferences may hold a mixture of old and new values.
bool BackendProtocol::parsePreferences(driver::WebPreferences& preferences, const tinybind::Element& element) {
    int bad = 0;
    // Runs one reader and counts its failure instead of letting it end the request. Only
    // tinybind::err is caught; another exception type passes through to the caller, so readers
    // must convert errors that are meant as bad input.
    const auto guarded = [&](const char* name, auto read) {
        TiXmlElement* section = element.element->FirstChildElement(name);
        if (!section) return;
        try {
            read(tinybind::Element(section));
        } catch (const tinybind::err& e) {
            ErrorElementWriter(tinybind::Element(section)) << "XML error: " << e.text;
            ++bad;
        }
    };
    guarded("source", [&](const tinybind::Element& source) {
        const std::string type = tinybind::get_optional_attribute(source, "type");
        // The default source travels as a type alone, without its URL. sendPreferences() is the
        // counterpart and chooses this type when the source equals DEFAULT_SOURCE_URL.
        if (type == "velmo") {
            preferences.source = DEFAULT_SOURCE_URL;
        } else if (type == "mirror") {
            preferences.source = tinybind::get_attribute(tinybind::get_child_element(source, "mirror"), "src");
        } else if (type == "local") {
            preferences.source = tinybind::get_attribute(tinybind::get_child_element(source, "source"), "path");
        } else if (type.empty()) {
            ErrorElementWriter(source) << "Attribute 'type' is empty";
            ++bad;
        } else {
            ErrorElementWriter(source) << "Invalid source type: " << type;
            ++bad;
        }
        // Read for each source type, and also after a wrong type has been counted, so both
        // mistakes can show up together.
        preferences.target = tinybind::get_attribute(tinybind::get_child_element(source, "target"), "path");
    });
    guarded("proxy", [&](const tinybind::Element& proxy) {
        // A proxy that is not in use ends the reading here, and the proxy fields keep what the
        // caller put into them.
        if (tinybind::get_optional_attribute(proxy, "use") != "true") return;
        const std::string host = tinybind::get_optional_attribute(proxy, "host");
        int port = 0;
        // string_to_int reports through error, which guarded() does not catch. Converting it makes
        // a port such as "abc" a bad value in the form instead of a failed request.
        try {
            port = string_to_int(tinybind::get_optional_attribute(proxy, "port"));
        } catch (const error& e) {
            throw tinybind::err(1, e.getText());
        }
        // Host and port are stored together and only after the port was read, so a bad port
        // changes neither.
        preferences.proxyHost = host;
        preferences.proxyPort = port;
        TiXmlElement* auth = proxy.element->FirstChildElement("auth");
        // Without an auth element in use, the user and the password in the preferences are not
        // touched.
        if (auth && tinybind::get_optional_attribute(tinybind::Element(auth), "use") == "true") {
            preferences.proxyUser = tinybind::get_optional_attribute(tinybind::Element(auth), "user");
            const std::string password = tinybind::get_optional_attribute(tinybind::Element(auth), "password");
            // The placeholder that went out for the stored password keeps it.
            if (password != SECRET_PLACEHOLDER) preferences.proxyPassword = password;
        }
    });
    guarded("ports", [&](const tinybind::Element& ports) {
        preferences.portsMode = tinybind::get_optional_attribute(ports, "use");
        // The tarball belongs to custom mode alone. In another mode it is cleared, so a path left
        // from before cannot stay beside a mode that does not use it.
        if (preferences.portsMode == "custom")
            preferences.portsTarball =
                tinybind::get_optional_attribute(tinybind::get_child_element(ports, "tarball"), "src");
        else
            preferences.portsTarball.clear();
        const tinybind::Element cvsup = tinybind::get_child_element(ports, "cvsup");
        // The server is taken over only when its use is switched on; otherwise the preference
        // keeps its earlier value.
        if (tinybind::get_optional_attribute(cvsup, "use") == "true")
            preferences.cvsupServer = tinybind::get_optional_attribute(cvsup, "from");
        preferences.masterSiteOverride =
            tinybind::get_text(tinybind::get_child_element(ports, "master_site_override"), true);
        preferences.portsTarget =
            tinybind::get_optional_attribute(tinybind::get_child_element(ports, "target"), "path");
    });
    if (bad == 0) return true;
    TiXmlElement* top = root();
    top->SetAttribute("status", "bad_values");
    // The request element is copied only after the sections were read, so whatever was written
    // into them on the way goes along. append() returns the copy inside the answer, and blanking
    // passwords there leaves the request itself unchanged.
    TiXmlElement* copy = append(top, *element.element);
    // The copy goes back to the browser: never with a password in it.
    for (TiXmlElement* proxy = copy->FirstChildElement("proxy"); proxy; proxy = proxy->NextSiblingElement("proxy"))
        for (TiXmlElement* auth = proxy->FirstChildElement("auth"); auth; auth = auth->NextSiblingElement("auth"))
            if (auth->Attribute("password")) auth->SetAttribute("password", "");
    return false;
}

// --- answers ---------------------------------------------------------------------------------------

void BackendProtocol::sendPreferences(const std::string& source, bool locked, const std::string& target,
                                      const ProxySettings& proxy, const std::string& lockedBy) {
    TiXmlElement preferences("preferences");
    TiXmlElement sourceElement("source");
    // The default URL is tested first, so it is sent as the default type whatever isLocal() would
    // say of it. A source that is neither the default nor local counts as a mirror.
    const std::string type = source == DEFAULT_SOURCE_URL ? "velmo" : (SourceUrl::isLocal(source) ? "local" : "mirror");
    sourceElement.SetAttribute("type", type);
    if (locked) {
        sourceElement.SetAttribute("locked", "true");
        sourceElement.SetAttribute("locked_by", lockedBy);
    }
    // Only a mirror or a local source carries its address; for the default the type says enough.
    // The child names and attributes match those that parsePreferences() reads.
    if (type == "mirror") {
        TiXmlElement mirror("mirror");
        mirror.SetAttribute("src", source);
        sourceElement.InsertEndChild(mirror);
    } else if (type == "local") {
        TiXmlElement local("source");
        local.SetAttribute("path", source);
        sourceElement.InsertEndChild(local);
    }
    TiXmlElement targetElement("target");
    targetElement.SetAttribute("path", target);
    sourceElement.InsertEndChild(targetElement);
    preferences.InsertEndChild(sourceElement);
    TiXmlElement proxyElement("proxy");
    // An empty host stands for no proxy, and then port, user and password are not sent at all.
    if (!proxy.host.empty()) {
        proxyElement.SetAttribute("use", "true");
        proxyElement.SetAttribute("host", proxy.host);
        proxyElement.SetAttribute("port", std::to_string(proxy.port));
        // Without a user name there is no auth element, even if a password is stored.
        if (!proxy.user.empty()) {
            TiXmlElement auth("auth");
            auth.SetAttribute("user", proxy.user);
            // The stored password stays here; the browser gets a stand-in it can post back.
            auth.SetAttribute("password", proxy.password.empty() ? "" : SECRET_PLACEHOLDER);
            proxyElement.InsertEndChild(auth);
        }
    } else {
        proxyElement.SetAttribute("use", "false");
    }
    preferences.InsertEndChild(proxyElement);
    root()->InsertEndChild(preferences);
}

// Adds the installation types of the release's product. Null arguments are an internal error, but
// a product with no types is a normal case and leaves the release element without a list.
void BackendProtocol::appendReleaseInstallTypes(TiXmlElement* release, const Release* data, const InstTypes* types) {
    if (!release || !data || !types) throw internal(__LINE__);
    const auto product = types->findProduct(data->product->id);
    if (product == types->products.end() || product->types.empty()) return;
    Log::Line(3) << "DEBUG: BackendProtocol::appendReleaseInstallTypes: release " << data->id
                 << " has filled in installation types, appending them to response.";
    TiXmlElement list("installation_types");
    for (const auto& type : product->types) {
        TiXmlElement element("type");
        element.SetAttribute("name", type.name);
        element.SetAttribute("description", type.description);
        list.InsertEndChild(element);
    }
    release->InsertEndChild(list);
}

// Groups releases into product elements by comparing each with the one before, so it relies on the
// inventory keeping the releases of a product next to each other. The order a1, a2, b1 gives two
// product elements; a1, b1, a2 would give three, two of them with the same id.
void BackendProtocol::sendReleasesList(const BuildManager* inventory, const InstTypes* types) {
    if (!inventory) throw internal(__LINE__);
    const Opsys host;
    TiXmlElement products("products");
    // The product and its releases are built outside the tree, because inserting makes a copy.
    // They may be inserted only when complete, which is what close() does as soon as the next
    // product begins.
    std::unique_ptr<TiXmlElement> product;
    std::unique_ptr<TiXmlElement> releases;
    std::string productId;
    const auto close = [&] {
        // The first release also calls this, before a product has been opened.
        if (!product) return;
        product->InsertEndChild(*releases);
        products.InsertEndChild(*product);
    };
    for (const auto& release : inventory->releases) {
        if (!product || release->product->id != productId) {
            close();
            productId = release->product->id;
            product = std::make_unique<TiXmlElement>("product");
            releases = std::make_unique<TiXmlElement>("releases");
            product->SetAttribute("name", release->product->name);
            product->SetAttribute("id", productId);
            const std::string current = inventory->getInstalledVersion(productId);
            if (!current.empty()) product->SetAttribute("current_version", current);
            if (inventory->isProductSelected(productId)) product->SetAttribute("selected", "true");
            if (!release->product->productSite.empty()) {
                TiXmlElement site("product_site");
                site.SetAttribute("src", release->product->productSite);
                product->InsertEndChild(site);
            }
        }
        // Comes after the product was opened, so a product with no supported release is still
        // listed, with an empty releases element.
        if (!release->hasSupportedBuild(host)) continue;
        TiXmlElement element("release");
        element.SetAttribute("id", release->id);
        element.SetAttribute("version", release->version.asString());
        element.SetAttribute("name", release->name);
        element.SetAttribute("codename", release->codename);
        if (release->showTags(2)) element.SetAttribute("display_tag", release->getTierLabel());
        if (release->selected) element.SetAttribute("selected", "true");
        element.SetAttribute("action", release->getActionName());
        if (release->isInstalled()) {
            element.SetAttribute("num_of_not_installed_components",
                                 std::to_string(release->notInstalledComponents.size()));
            // One build that supports uninstalling is enough for the release. Builds may be null
            // and are then skipped.
            const bool uninstall = std::any_of(release->builds.begin(), release->builds.end(),
                                               [](const auto& build) { return build && build->uninstallSupport; });
            if (uninstall) element.SetAttribute("uninstall_support", "true");
        }
        if (!release->getDetailsUrl().empty()) element.SetAttribute("details_url", release->getDetailsUrl());
        if (types && release->selected) {
            try {
                appendReleaseInstallTypes(&element, release.get(), types);
            } catch (const error& e) {
                Log::Line(0) << "Can't get installation types for " << release->id << "\n: " << e.getText();
                // The element has not been inserted yet, so this leaves the whole release out of
                // the answer. The other releases are still sent.
                continue;
            }
        }
        releases->InsertEndChild(element);
    }
    // The last product is still open when the loop ends and would be missing without this call.
    close();
    if (is_feedback_choice_unset()) products.SetAttribute("customer_feedback_required", "true");
    root()->InsertEndChild(products);
}

void BackendProtocol::sendCurrentPage(const std::string& page) {
    TiXmlElement element("page");
    element.SetAttribute("id", page);
    root()->InsertEndChild(element);
}

void BackendProtocol::sendBadPage(const std::string& page) {
    root()->SetAttribute("status", "bad_page");
    sendCurrentPage(page);
}

namespace {

// Shared by both branches of sendProgress(), so products look the same with or without progress
// records. A null status leaves the attribute out, and the percentage is sent either way.
TiXmlElement progress_product(const Release& release, int percentage, const char* status) {
    TiXmlElement product("product");
    product.SetAttribute("id", release.product->id);
    product.SetAttribute("name", release.product->name);
    product.SetAttribute("action", release.getActionName());
    product.SetAttribute("version", release.version.asString());
    product.SetAttribute("codename", release.codename);
    TiXmlElement progress("progress");
    progress.SetAttribute("percentage", std::to_string(percentage));
    if (status) progress.SetAttribute("status", status);
    product.InsertEndChild(progress);
    return product;
}

}  // namespace

// Picks the selected releases and hands them to the other overload, which uses them only when
// there are no progress records.
void BackendProtocol::sendProgress(const std::string& console, bool finished, bool succeeded,
                                   const BuildManager* inventory, const std::string& stopOutcome) {
    if (!inventory) throw internal(__LINE__);
    std::vector<std::shared_ptr<Release>> selected;
    for (const auto& release : inventory->releases)
        if (release->selected) selected.push_back(release);
    sendProgress(console, finished, succeeded, selected, stopOutcome);
}

// Takes the products from the progress records if there are some, and from the selected releases
// otherwise. Missing progress is an error only while the job runs. The status of each product
// comes from its record until the job is finished, and from the job's outcome after that.
void BackendProtocol::sendProgress(const std::string& console, bool finished, bool succeeded,
                                   const std::vector<std::shared_ptr<Release>>& selected,
                                   const std::string& stopOutcome) {
    std::vector<ProductsProgress::ReleaseProgress> records;
    const bool live = ProductsProgress::get_current_progress(records);
    // A finished job's back end may be gone with its record; the outcome is still known.
    if (!live && !finished) throw internal(__LINE__);
    const char* outcome = succeeded ? "completed" : "failed";
    TiXmlElement products("products");
    // Without records each selected release is shown at 0 percent: as waiting while the job runs,
    // or with the outcome once it has finished. A finished, successful job without records is
    // therefore sent as completed with percentage 0.
    if (records.empty()) {
        for (const auto& release : selected)
            products.InsertEndChild(progress_product(*release, 0, finished ? outcome : "waiting"));
    } else {
        for (const auto& record : records) {
            const char* status = nullptr;
            if (finished) {
                // The outcome of the job overrides the state of the record. When the job failed, a
                // product recorded as STATE_COMPLETED is sent as failed too, with its own
                // percentage.
                status = outcome;
            } else {
                switch (record.state) {
                    case ProductsProgress::STATE_WAITING:
                        status = "waiting";
                        break;
                    case ProductsProgress::STATE_STARTED:
                        status = "started";
                        break;
                    case ProductsProgress::STATE_IN_PROGRESS:
                        status = "in_progress";
                        break;
                    case ProductsProgress::STATE_COMPLETED:
                        status = "completed";
                        break;
                    case ProductsProgress::STATE_FAILED:
                        status = "failed";
                        break;
                    default:
                        // Status stays null for an unknown state, so the product is still sent,
                        // with a percentage but no status.
                        Log::Line(0) << "ERROR: Internal error: product progress state=" << record.state;
                }
            }
            products.InsertEndChild(progress_product(*record.release, record.percent, status));
        }
    }
    TiXmlElement* top = root();
    top->InsertEndChild(products);
    TiXmlElement consoleElement("console");
    consoleElement.InsertEndChild(TiXmlText(console));
    top->InsertEndChild(consoleElement);
    // The way a job was stopped is told only for one that has finished without success, so a text
    // passed for a running or successful job is dropped.
    if (finished && !succeeded && !stopOutcome.empty()) {
        TiXmlElement stopped("stopped");
        stopped.InsertEndChild(TiXmlText(stopOutcome));
        top->InsertEndChild(stopped);
    }
}

void BackendProtocol::sendOwedWork(const std::string& release, const std::string& steps) {
    TiXmlElement owed("owed");
    owed.SetAttribute("release", release);
    owed.SetAttribute("steps", steps);
    root()->InsertEndChild(owed);
}

void BackendProtocol::sendFailure(const std::string& reason, const std::string& state, const std::string& way) {
    TiXmlElement failure("failure");
    add_text_child(failure, "reason", reason);
    add_text_child(failure, "state", state);
    add_text_child(failure, "way", way);
    root()->InsertEndChild(failure);
}

void BackendProtocol::sendGivenUp(const std::string& text) { add_text_child(*root(), "given_up", text); }

void BackendProtocol::sendJobHeading(const std::string& heading, const std::string& caption) {
    TiXmlElement job("job");
    job.SetAttribute("heading", heading);
    job.SetAttribute("caption", caption);
    root()->InsertEndChild(job);
}

void BackendProtocol::sendOpenWork(const std::vector<std::pair<std::string, std::string>>& entries, bool update) {
    // Without entries nothing is written, not even the update flag.
    if (entries.empty()) return;
    TiXmlElement work("open_work");
    // Update Components finishes it: the summary offers that tile whatever the releases say.
    if (update) work.SetAttribute("update", "true");
    for (const auto& [state, text] : entries) {
        TiXmlElement entry("entry");
        entry.SetAttribute("state", state);
        entry.InsertEndChild(TiXmlText(text));
        work.InsertEndChild(entry);
    }
    root()->InsertEndChild(work);
}

// Sets the status to ok, replacing what was there before; a caller that wants another status has
// to set it afterwards, as parsePreExamine() does. Each result carries both an output and an error
// element, even when their text is empty.
void BackendProtocol::sendExamineResults(const ComponentsExamine* examine) {
    if (!examine) throw internal(__LINE__);
    TiXmlElement* top = root();
    top->SetAttribute("status", "ok");
    TiXmlElement element("examine");
    TiXmlElement list("warnings");
    for (const auto& result : examine->pre_results) {
        TiXmlElement warning("warning");
        warning.SetAttribute("name", result.name);
        TiXmlElement output("output");
        output.InsertEndChild(TiXmlText(result.output));
        warning.InsertEndChild(output);
        TiXmlElement errorOutput("error");
        errorOutput.InsertEndChild(TiXmlText(result.error));
        warning.InsertEndChild(errorOutput);
        list.InsertEndChild(warning);
    }
    element.InsertEndChild(list);
    top->InsertEndChild(element);
}

namespace {

// A component is listed once, and the type given first stays: one already added as install is not
// added again as conflict. A null component is ignored.
void append_dependency(TiXmlElement& info, const QzComponent* component, const char* type) {
    if (!component || child_with(&info, "component", "id", component->name)) return;
    TiXmlElement element("component");
    element.SetAttribute("id", component->name);
    element.SetAttribute("description", component->getDescription());
    element.SetAttribute("type", type);
    info.InsertEndChild(element);
}

// Adds the conflicting components while the component tree is walked. It holds references to the
// element and the changeset, so both must outlive the walk.
class ConflictingComponentsCollector : public ComponentManager::Visitor {
public:
    ConflictingComponentsCollector(TiXmlElement& i, const ComponentsChangeset& c) : info(i), changes(c) {}
    void visit(QzComponent* component) override {
        if (changes.isConflicting(component)) append_dependency(info, component, "conflict");
    }

    TiXmlElement& info;
    const ComponentsChangeset& changes;
};

}  // namespace

// Tells which components change without having been requested themselves, and which are in
// conflict. If A was requested and B has an install request that isRequested() does not confirm,
// only B is listed, as install. The conflicts are collected second, so a component found both ways
// keeps install or remove.
void BackendProtocol::sendComponentsDependenciesInfo(const ComponentManager* components,
                                                     const ComponentsChangeset& changes) {
    TiXmlElement* top = root();
    top->SetAttribute("status", "warning");
    TiXmlElement info("dependencies_info");
    for (const auto& [component, request] : changes.requests) {
        if (changes.isRequested(component)) continue;
        if (request == QzComponent::REQ_INSTALL) append_dependency(info, component, "install");
        if (request == QzComponent::REQ_REMOVE) append_dependency(info, component, "remove");
    }
    if (!components) throw internal(__LINE__);
    ConflictingComponentsCollector collector(info, changes);
    components->accept(collector);
    // Inserting copies the element, so this has to wait until the collector has finished.
    top->InsertEndChild(info);
}

// When log is the first element of the answer, canCarryWarnings() keeps queued warnings out of it.
void BackendProtocol::sendLog(const std::string& text) {
    TiXmlElement log("log");
    log.InsertEndChild(TiXmlText(text));
    root()->InsertEndChild(log);
}

// The bytes may hold values that XML text cannot carry, hence the base64 encoding, which the
// attribute names for the receiver. Empty input is an internal error, not an empty answer.
void BackendProtocol::sendData(const std::string& bytes) {
    if (bytes.empty()) throw internal(__LINE__);
    std::string text;
    base64_encode_lines(bytes, text);
    TiXmlElement data("data");
    data.SetAttribute("encoding", "base64");
    data.InsertEndChild(TiXmlText(text));
    root()->InsertEndChild(data);
}

void BackendProtocol::sendConfirmReinstallOldPatch(bool needsConfirm) {
    Log::Line(3) << "DEBUG : BackendProtocol::sendConfirmReinstallOldPatch : " << needsConfirm;
    TiXmlElement element("reinstall_old_patch");
    element.SetAttribute("needs_confirm", needsConfirm ? "true" : "false");
    root()->InsertEndChild(element);
}

// --- components answer -----------------------------------------------------------------------------

class BackendProtocol::ComponentSender : public ComponentManager::Visitor {
public:
    // Writes the component tree into the products element, which has to exist before the walk
    // starts. Entering a group pushes its element and leaving it pops that element again, so the
    // top of the stack is the place for the next node. The hidden ids become a set because each
    // visited component is looked up in it.
    ComponentSender(TiXmlElement* r, const std::vector<std::string>& hidden)
        : top(r), hiddenProductIds(hidden.begin(), hidden.end()) {}

    void visit(QzComponent* component) override {
        if (hiddenProductIds.count(component->getProductId())) return;
        // A hidden component is shown only if it is installed and also marked
        // show_installed_hidden. With the mark but not installed, it is left out.
        if (component->hidden && !(component->show_installed_hidden && component->isInstalled())) return;
        // Comes after both filters, because locate() may create the product element; a component
        // that is left out does not cause one.
        TiXmlElement* parent = locate(component->build);
        const int mode = component->getInstallMode();
        // In the error mode the available build time and version are not asked for: 0 and an empty
        // string go out in their place. The local values depend only on whether the component is
        // installed.
        const bool broken = mode == QzComponent::ERROR;
        TiXmlElement element("component");
        element.SetAttribute("id", component->name);
        element.SetAttribute("action", component->getInstallModeName());
        element.SetAttribute("serverbuildtime", std::to_string(broken ? 0 : component->getAvailableBuildTime()));
        element.SetAttribute("localbuildtime",
                             std::to_string(component->isInstalled() ? component->getInstalledBuildTime() : 0));
        element.SetAttribute("serverversion", broken ? std::string() : component->getAvailableVersion());
        element.SetAttribute("localversion", component->isInstalled() ? component->getInstalledVersion() : "");
        element.SetAttribute("kernelupdate", "false");
        element.SetAttribute("markedForInstall", component->request == QzComponent::REQ_INSTALL ? "true" : "false");
        element.SetAttribute("markedForRemove", component->request == QzComponent::REQ_REMOVE ? "true" : "false");
        element.SetAttribute("installed", component->isInstalled() ? "true" : "false");
        element.SetAttribute("uninstall_support", component->uninstall_support ? "true" : "false");
        if (component->required) element.SetAttribute("required", "true");
        element.SetAttribute("description", component->getDescription());
        parent->InsertEndChild(element);
    }
    void enterRadioGroup(QzRadioGroup* group) override {
        TiXmlElement element("alternative_components");
        element.SetAttribute("name", group->name);
        // The group's own text: getDescription() is the console's decorated line.
        element.SetAttribute("description", group->description);
        element.SetAttribute("selected", group->hasChosen() ? "true" : "false");
        // Stays open until leaveRadioGroup(), so the alternatives visited in between become
        // children of this element.
        open(group->build, element);
    }
    void enterSubGroup(QzSubGroup* group) override {
        TiXmlElement element("group");
        element.SetAttribute("name", group->name);
        element.SetAttribute("description", group->description);
        open(group->build, element);
    }
    void leaveSubGroup(QzSubGroup*) override {
        // Matches the one push made by open(). The two kinds of group push alike, so
        // leaveRadioGroup() can use this method too; the argument is not looked at, which is why
        // null will do there.
        if (!stack.empty()) stack.pop_back();
    }
    void leaveRadioGroup(QzRadioGroup*) override { leaveSubGroup(nullptr); }

    // The element under which a node of the build goes: the open group, or its product's components.
    TiXmlElement* locate(const std::shared_ptr<Build>& build) {
        // Inside an open group the build is not consulted: the group was already placed under the
        // right product when it was opened.
        if (!stack.empty()) return stack.back();
        if (!build) throw internal(__LINE__);
        const std::shared_ptr<Release> release = build->getParent();
        if (!release) throw internal(__LINE__);
        TiXmlElement* products = first_child(top, "products");
        if (!products) throw internal(__LINE__);
        TiXmlElement* product = child_with(products, "product", "id", release->product->id);
        // The product element is made when its first node arrives, and found by id after that. Its
        // uninstall_support comes from the build of that first node. The empty components child
        // goes in before append(), so the copy in the tree has it.
        if (!product) {
            TiXmlElement element("product");
            element.SetAttribute("id", release->product->id);
            element.SetAttribute("name", release->product->name);
            element.SetAttribute("action", release->getActionName());
            element.SetAttribute("uninstall_support", build->uninstallSupport ? "true" : "false");
            element.InsertEndChild(TiXmlElement("components"));
            product = append(products, element);
        }
        TiXmlElement* components = first_child(product, "components");
        if (!components) throw internal(__LINE__);
        return components;
    }

private:
    void open(const std::shared_ptr<Build>& build, const TiXmlElement& element) {
        // locate() runs before the push, so the element lands in the enclosing group and only then
        // becomes the innermost one. What is pushed is the copy inside the answer, not the local
        // element.
        stack.push_back(append(locate(build), element));
    }

    TiXmlElement* top;
    // Open groups, innermost last. The pointers lead into the answer, which owns the elements;
    // inserting further children does not move them.
    std::vector<TiXmlElement*> stack;
    std::set<std::string> hiddenProductIds;
};

void BackendProtocol::sendComponents(const ComponentManager* components,
                                     const std::vector<std::string>& hiddenProductIds) {
    {
        Log::Line line(3);
        line << "DEBUG: BackendProtocol::sendComponents: show_prod_ids: ";
        for (const std::string& id : hiddenProductIds) line << " '" << id << "'";
    }
    if (!components) throw internal(__LINE__);
    TiXmlElement* top = root();
    // Goes in before the walk, because locate() looks it up and throws if it is missing. With no
    // component to show, the answer still has an empty products element.
    top->InsertEndChild(TiXmlElement("products"));
    ComponentSender sender(top, hiddenProductIds);
    components->accept(sender);
}

// --- settings answer -------------------------------------------------------------------------------

class BackendProtocol::ParamSender : public ParamManager::Visitor {
public:
    // Writes settings as nested XML. visit() writes a setting and remembers its element; entering
    // its sub-parameters or a branch then looks that element up and pushes it, so a parameter has
    // to be visited before it is entered. Each leave method pops as many elements as its enter
    // method pushed.
    explicit ParamSender(TiXmlElement* r) : top(r) { top->InsertEndChild(TiXmlElement("products")); }

    void visit(std::shared_ptr<Param> param) override {
        // A group is no setting of its own; enterSubParams() writes its element.
        if (std::dynamic_pointer_cast<ParamGroup>(param)) return;
        TiXmlElement* parent = locate(param);
        const bool secret = param->isSecret();
        // An empty secret stays empty, so the placeholder goes out only where a value or a default
        // is behind it.
        const std::string value = sentValue(*param);
        // A secret leaves the installer only as a stand-in that keeps it when posted back.
        const std::string shown = secret && !value.empty() ? SECRET_PLACEHOLDER : value;
        TiXmlElement element("setting");
        element.SetAttribute("id", param->getId());
        element.SetAttribute("type", param->getType());
        element.SetAttribute("value", shown);
        add_text_child(element, "name", param->getName());
        add_text_child(element, "description", param->getDescription());
        add_text_child(element, "error-message", param->getErrorMessage());
        if (!param->isValid()) {
            // One invalid parameter marks the whole answer. The value attribute set above is
            // replaced by what was entered, so the admin can correct it, while an invalid secret
            // goes back blank.
            top->SetAttribute("status", "bad_values");
            add_text_child(element, "error", param->getErrorMessage());
            element.SetAttribute("value", secret ? std::string() : param->getEnteredValue());
        }
        // An enum without choices is sent like a plain setting. The default attribute gets the
        // value as it was before an invalid entry replaced the value attribute.
        if (auto choices = std::dynamic_pointer_cast<ParamEnum>(param); choices && !choices->getChoices().empty()) {
            element.SetAttribute("default", shown);
            for (const auto& [id, name] : choices->getChoices()) {
                TiXmlElement choice("choice");
                choice.SetAttribute("id", id);
                add_text_child(choice, "name", name);
                element.InsertEndChild(choice);
            }
        }
        // Remembers the copy inside the answer, since the local element ends here and nested
        // settings have to go into the tree.
        written[param.get()] = append(parent, element);
    }
    // The depth depends on the kind: a group or an enum pushes one element, a bool pushes two, the
    // setting and its settings child. Other kinds push nothing. The tests here and in
    // leaveSubParams() must agree, or later settings would land at the wrong level.
    void enterSubParams(std::shared_ptr<SubParams> param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param)) {
            TiXmlElement group("group");
            add_text_child(group, "description", param->getDescription());
            stack.push_back(append(locate(param), group));
        } else if (std::dynamic_pointer_cast<ParamEnum>(param)) {
            stack.push_back(settingElement(param.get()));
        } else if (std::dynamic_pointer_cast<ParamBool>(param)) {
            TiXmlElement* setting = settingElement(param.get());
            stack.push_back(setting);
            stack.push_back(append(setting, TiXmlElement("settings")));
        }
    }
    void enterBranch(std::shared_ptr<SubParams> param, const std::string& branch) override {
        // Only an enum has a choice element for each branch. The nested settings of a bool go
        // straight into the settings child that enterSubParams() pushed.
        if (!std::dynamic_pointer_cast<ParamEnum>(param)) return;
        // The choices were written by visit(), so a branch whose id is not among them has no place
        // in the answer and ends the walk with an error.
        TiXmlElement* choice = child_with(settingElement(param.get()), "choice", "id", branch);
        if (!choice) {
            error e(3, 1, 1, 3);
            e << "in iterate tag stack: can't find node <choice[id]='" << branch << "'>";
            throw e;
        }
        stack.push_back(choice);
        // Adds the second level for the branch. For an enum the stack grows by one on entering it
        // and by two for the branch; leaveBranch() takes off two and leaveSubParams() the last
        // one, so the next branch starts from the setting element again.
        stack.push_back(append(choice, TiXmlElement("settings")));
    }
    void leaveBranch(std::shared_ptr<SubParams> param, const std::string&) override {
        if (std::dynamic_pointer_cast<ParamEnum>(param)) pop(2);
    }
    void leaveSubParams(std::shared_ptr<SubParams> param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param) || std::dynamic_pointer_cast<ParamEnum>(param))
            pop(1);
        else if (std::dynamic_pointer_cast<ParamBool>(param))
            pop(2);
    }

private:
    // Stops at an empty stack, so popping too much does no harm to the vector.
    void pop(std::size_t n) {
        while (n-- > 0 && !stack.empty()) stack.pop_back();
    }
    // Finds the element that visit() wrote for the parameter. The key is the address of the
    // object, not its id, so equal ids in different products are kept apart.
    TiXmlElement* settingElement(const Param* param) {
        const auto found = written.find(param);
        if (found == written.end()) {
            error e(3, 1, 1, 3);
            e << "in iterate tag stack: can't find node <setting[id]='" << param->getId() << "'>";
            throw e;
        }
        return found->second;
    }
    // The element into which the setting goes: the open nesting, or its product's or component's settings.
    TiXmlElement* locate(const std::shared_ptr<Param>& param) {
        // Nested settings follow their parent, and their own components are not consulted.
        if (!stack.empty()) return stack.back();
        const Param::components_t& owners = param->getComponents();
        if (owners.empty()) throw internal(__LINE__);
        // The first owner alone decides the product; the other owners are only counted.
        QzComponent* component = owners.front().get();
        const std::shared_ptr<Release> release = component->build ? component->build->getParent() : nullptr;
        if (!release) throw internal(__LINE__);
        TiXmlElement* products = first_child(top, "products");
        if (!products) throw internal(__LINE__);
        TiXmlElement* product = child_with(products, "product", "id", release->product->id);
        if (!product) {
            TiXmlElement element("product");
            element.SetAttribute("id", release->product->id);
            element.SetAttribute("name", release->product->name);
            product = append(products, element);
        }
        TiXmlElement* element = product;
        // A setting with a single owner goes under that component, and one shared by several goes
        // to the product itself. Owned by a alone, it lands in the settings of component a; owned
        // by a and b, it lands in the settings of the product, where it appears once.
        if (owners.size() == 1) {
            TiXmlElement* components = first_child(product, "components");
            // Each level is created when it is first needed and found again for the next setting,
            // so the settings of a component gather in one element.
            if (!components) components = append(product, TiXmlElement("components"));
            TiXmlElement* owner = child_with(components, "component", "name", component->name);
            if (!owner) {
                TiXmlElement c("component");
                c.SetAttribute("name", component->name);
                c.SetAttribute("description", component->getDescription());
                owner = append(components, c);
            }
            element = owner;
        }
        TiXmlElement* settings = first_child(element, "settings");
        if (!settings) settings = append(element, TiXmlElement("settings"));
        return settings;
    }

    TiXmlElement* top;
    std::vector<TiXmlElement*> stack;
    // Maps each written parameter to its element in the answer. The keys are bare addresses, so
    // the parameters have to stay alive during the walk.
    std::map<const Param*, TiXmlElement*> written;
};

void BackendProtocol::sendComponentParams(ParamManager* params) {
    Log::Line(3) << "DEBUG: BackendProtocol::sendComponentParams entry";
    if (!params) throw internal(__LINE__);
    // The constructor already adds the products element, so it is in the answer even if no
    // parameter follows.
    ParamSender sender(root());
    params->accept(sender, nullptr, true);
}

// --- masking ---------------------------------------------------------------------------------------

namespace {

// Gathers the ids of secret parameters without their products. If an id is secret in one product,
// a setting with the same id in another product is masked as well.
struct SecretCollector : ParamManager::Visitor {
    void visit(std::shared_ptr<Param> param) override {
        if (param->isSecret()) ids.insert(param->getId());
    }
    std::set<std::string> ids;
};

}  // namespace

// Returns a copy with passwords, session ids and secret setting values replaced by stars; the
// request text itself is not changed. The result is printed anew from the parsed document, so its
// layout can differ from what was received.
std::string mask_request_for_log(const std::string& text, ParamManager* params) {
    TiXmlDocument document;
    tinybind::parse_text(document, text);
    TiXmlElement* top = document.RootElement();
    // Without a root element there is nothing to mask piece by piece, so text that contains the
    // word password is withheld as a whole. Other text is returned as it came.
    if (!top) return text.find("password") == std::string::npos ? text : "(not XML; not logged)";
    SecretCollector secrets;
    if (params) params->accept(secrets, nullptr, false);
    const std::set<std::string>& secretIds = secrets.ids;
    // Depth-first over every element: passwords and the values of secret settings are masked.
    std::vector<TiXmlElement*> pending{top};
    while (!pending.empty()) {
        // Taking from the end of a list replaces recursion, so a deeply nested request does not
        // use up the call stack. Each element is judged by itself, so the order of the visits does
        // not affect the result.
        TiXmlElement* element = pending.back();
        pending.pop_back();
        // Attribute() returns null only when the attribute is absent, so an empty password is
        // starred too and the log does not show that it was empty.
        if (element->Attribute("password")) element->SetAttribute("password", "***");
        // The browser's session id admits whoever holds it.
        if (element->Attribute("session_id")) element->SetAttribute("session_id", "***");
        if (element->ValueStr() == "setting" && element->Attribute("value")) {
            const std::string* id = element->Attribute(std::string("id"));
            // Without params nobody can say which settings are secret, so each value is masked:
            // even id "port" with value "80" becomes "***". With params, a value is masked if its
            // id was collected or if is_secret_setting_name() recognises the id, which also covers
            // settings that params does not know.
            if (!params || (id && (secretIds.count(*id) || is_secret_setting_name(*id))))
                element->SetAttribute("value", "***");
        }
        // Children are queued whether or not their parent was masked, so secrets nested inside
        // other elements are reached as well.
        for (TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) pending.push_back(c);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}
