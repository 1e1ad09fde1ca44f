// The back end's side of the XML protocol of web mode: it reads the parameters of the requests of
// the web-server process and builds the one answer document of each request.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/tinybind.h"
#include "driver/Options.h"

class BuildManager;
class ComponentManager;
class ComponentsChangeset;
class ComponentsExamine;
class InstTypes;
class Param;
class ParamManager;
class Release;
class TiXmlDocument;
class TiXmlElement;

// One product of a "product_selection" or "installation_type_selection" request.
struct ProductSelection {
    std::string productId;
    std::string releaseId;
    std::string installationType;
    bool customize = false;
};

namespace driver {

// One product of a "component_selection" request.
struct selection_t {
    std::string productId;
    std::vector<std::string> install;
    std::vector<std::string> remove;

    bool operator==(const selection_t&) const = default;
};

// The values of a "set_preferences" request; the caller fills in the values in force first.
struct WebPreferences {
    std::string source;
    std::string target;
    std::string proxyHost;
    int proxyPort = 3128;
    std::string proxyUser;
    std::string proxyPassword;
    std::string portsMode;
    std::string portsTarball;
    std::string cvsupServer;
    std::string masterSiteOverride;
    std::string portsTarget;
};

}  // namespace driver

// Settings values of a request: product id, setting id, value.
using settings_values_t = std::map<std::string, std::map<std::string, std::string>>;

class BackendProtocol {
public:
    class ComponentSender;
    class ParamSender;

    // What a secret goes out as; posted back unchanged, it keeps the stored value.
    static const char* const SECRET_PLACEHOLDER;
    // The value that the settings answer gives a page for the setting, before a secret is replaced
    // by the stand-in: its value, else its default, else empty.
    static std::string sentValue(const Param& param);

    BackendProtocol();
    ~BackendProtocol();
    BackendProtocol(const BackendProtocol&) = delete;
    BackendProtocol& operator=(const BackendProtocol&) = delete;

    // Envelope.
    void beginAnswer();
    tinybind::Element answerRoot() const;
    TiXmlDocument* getAnswer();
    void addWarning(const std::string& text);
    void pushWarning(const std::string& text);
    void flushWarnings();
    bool canCarryWarnings() const;
    void sendOk() {}
    void sendError(const std::string& text, const std::string& className);
    void sendPrepareSelfUpgrade();
    void sendStartSelfUpgrade();

    // Requests.
    std::string parseSetLocale(const tinybind::Element& request);
    int parseLogSize(const tinybind::Element& request);
    void parseProductIcon(const tinybind::Element& request, std::string& productId, bool& enabled);
    std::vector<ProductSelection> parseProductSelection(const tinybind::Element& request);
    std::vector<driver::selection_t> parseComponentSelection(const tinybind::Element& request);
    bool parseReinstallOldPatch(const tinybind::Element& request, bool& confirm);
    settings_values_t parseComponentParams(const tinybind::Element& request);
    bool parsePreferences(driver::WebPreferences& preferences, const tinybind::Element& element);
    bool parsePreExamine(const tinybind::Element& request, ComponentsExamine* examine);

    // Answers.
    // lockedBy: where a locked source came from, "command_line" or "configuration".
    void sendPreferences(const std::string& source, bool locked, const std::string& target, const ProxySettings& proxy,
                         const std::string& lockedBy = "configuration");
    void sendReleasesList(const BuildManager* inventory, const InstTypes* types);
    void appendReleaseInstallTypes(TiXmlElement* release, const Release* data, const InstTypes* types);
    void sendCurrentPage(const std::string& page);
    void sendBadPage(const std::string& page);
    // stopOutcome: how a job stopped at the admin's request ended (sent once it has finished).
    void sendProgress(const std::string& console, bool finished, bool succeeded, const BuildManager* inventory,
                      const std::string& stopOutcome = std::string());
    // After a failed job's progress: the work it left owed, which the page offers to give up.
    void sendOwedWork(const std::string& release, const std::string& steps);
    // After a failed job's progress (not a stop as asked): the banner's words, what failed, what is
    // owed or was given up, and how to go on.
    void sendFailure(const std::string& reason, const std::string& state, const std::string& way);
    // After the progress of a job that gave up owed work: what it gave up, said instead of a success.
    void sendGivenUp(const std::string& text);
    // With the progress: the page's heading and caption for the job's kind.
    void sendJobHeading(const std::string& heading, const std::string& caption);
    // With the releases list: what the ledger owes and names as given up, each entry's state
    // ("owed", "given_up") and its words; `update`: Update Components finishes what is owed.
    void sendOpenWork(const std::vector<std::pair<std::string, std::string>>& entries, bool update = false);
    // The same for the releases the job was started for, which outlive the model it used.
    void sendProgress(const std::string& console, bool finished, bool succeeded,
                      const std::vector<std::shared_ptr<Release>>& selected, const std::string& stopOutcome);
    void sendExamineResults(const ComponentsExamine* examine);
    void sendComponentsDependenciesInfo(const ComponentManager* components, const ComponentsChangeset& changes);
    template <class Record>
    void sendBestWithInfo(const std::vector<Record>& records);
    void sendLog(const std::string& text);
    void sendData(const std::string& bytes);
    void sendConfirmReinstallOldPatch(bool needsConfirm);
    void sendComponents(const ComponentManager* components, const std::vector<std::string>& hiddenProductIds);
    void sendComponentParams(ParamManager* params);

private:
    TiXmlElement* root() const;

    std::unique_ptr<TiXmlDocument> answer;
    std::vector<std::string> warnings;
};

// The request text for the debug log, with passwords and the values of secret settings masked.
std::string mask_request_for_log(const std::string& text, ParamManager* params);

template <class Record>
void BackendProtocol::sendBestWithInfo(const std::vector<Record>& records) {
    TiXmlElement* top = root();
    top->SetAttribute("status", "warning");
    TiXmlElement info("bestwith_info");
    for (const Record& record : records) {
        TiXmlElement product("product");
        product.SetAttribute("id", record.id);
        product.SetAttribute("description", record.description);
        product.SetAttribute("version", record.version);
        for (const auto& with : record.bestwith) {
            TiXmlElement best("bestwith");
            best.SetAttribute("id", with.id);
            best.SetAttribute("description", with.description);
            best.SetAttribute("version", with.version);
            best.SetAttribute("instead_of", with.instead_of);
            product.InsertEndChild(best);
        }
        info.InsertEndChild(product);
    }
    top->InsertEndChild(info);
}
