// The patch manager of a run: reads the patch lists of the loaded builds, selects the patches due
// for the installed product versions and runs the install-patches step.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/ProgressValue.h"
#include "run/MUInstalledDB.h"
#include "run/MUPatch.h"
#include "sources/FileFetcher.h"

class Build;
class BuildManager;
class ComponentManager;
class Installer;
class LedgerPen;
class MUEntityFile;
class QzComponent;
class Repository;
class TiXmlElement;

class MicroUpdateManager {
public:
    struct PatchOrder {
        bool operator()(const std::shared_ptr<MUPatch>& a, const std::shared_ptr<MUPatch>& b) const {
            return a->getVersion() < b->getVersion();
        }
    };
    using PatchSet = std::set<std::shared_ptr<MUPatch>, PatchOrder>;

    struct ProductPatches {
        std::string productId;
        std::string version;
        PatchSet patches;
    };

    // Reasons of a visit: not installed yet; installed and reinstall forced; older than the installed
    // one and reinstall of old patches forced.
    enum { REASON_NEW = 0, REASON_REINSTALL = 1, REASON_OLD_REINSTALL = 2 };

    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual void visit(std::weak_ptr<MUPatch> patch, QzComponent* base, int reason) = 0;
    };

    class PatchesCheck : public Visitor {
    public:
        void visit(std::weak_ptr<MUPatch> patch, QzComponent* base, int reason) override;
        bool hasNew = false;
        bool hasReinstall = false;
        bool hasOldReinstall = false;
    };

    MicroUpdateManager(FileFetcher* fetcher, ComponentManager* componentManager);
    MicroUpdateManager(const MicroUpdateManager&) = delete;
    MicroUpdateManager& operator=(const MicroUpdateManager&) = delete;
    // Flushes the installed-patch database; failures are logged.
    ~MicroUpdateManager();

    void accept(Visitor& visitor, const std::string& productId);
    void markComponentsWithMicroUpdates();
    bool needsPatch(const std::string& productId);
    bool isPatchUnsafe();
    // The installed patches are newer than any the source offers: reinstalling would put an older
    // one in place of the installed one.
    bool offersOnlyOlderPatches();
    // The steps of the ledger that the patches take are written with the run's pen.
    void apply(const Installer* installer, const Repository* repository, const std::string& productId, LedgerPen& pen);
    // True when a product was patched, or a post-patch action or the restart that an earlier run
    // owed was done. Installed and older patches are applied again when the option asks for it or
    // the admin agreed to reinstall an old patch.
    bool installPatches(Installer* installer, Repository* repository, LedgerPen& pen, bool reinstallOld = false);
    // The run gave up the patches owed for the release: its patch step leaves them alone.
    void leaveUnpatched(const std::string& productId, const std::string& version);
    void applyPostMuActions(const std::string& productId, const std::shared_ptr<Build>& build);
    // The product's post-patch actions, then the record that only the restart is owed for it.
    void followUp(const ProductPatches& entry, const std::shared_ptr<Build>& build, LedgerPen& pen);
    void restartPanelService();
    // The releases of the run that the record of installed patches holds from now on (installed) or
    // forgets (removed).
    std::vector<MUInstalledDB::Release> recordedReleases(const BuildManager* buildManager) const;
    // The owed marks that microupdates.xml of an earlier version holds move into the ledger, once.
    void foldOwedMarks(LedgerPen& pen);
    std::shared_ptr<MUPatch> getLatestPatch(const std::string& productId, const std::string& version) const;
    PatchSet getPatches(const std::string& productId, const std::string& version) const;

    void loadReleasePatches(std::weak_ptr<Build> build);
    void parseUrl(std::weak_ptr<Build> build, const std::string& location);
    bool isCompatible(TiXmlElement* product, std::weak_ptr<Build> build, std::string& id, std::string& version);
    void parse_patch_items(const std::shared_ptr<MUPatch>& patch, TiXmlElement* element, const std::string& base);
    void parse_file_entity(const std::shared_ptr<MUPatch>& patch, TiXmlElement* element, const std::string& base);
    void parse_permissions(MUEntityFile& item, TiXmlElement* element);
    ProductPatches& getProductPatches(const std::string& productId, const std::string& version);

    FileFetcher* fetcher;
    FileFetcher ownFetcher;
    std::shared_ptr<ProgressValue<unsigned int>> patchingCounter;
    std::shared_ptr<ProgressValue<unsigned int>> downloadCounter;
    ComponentManager* componentManager;
    std::vector<ProductPatches> table;
    // The releases whose owed patches the run gave up.
    std::set<std::pair<std::string, std::string>> givenUp;
    // Installed patches are selected again, and (force_old) so are those older than the installed.
    bool force_reinstall = false;
    bool force_old = false;
};
