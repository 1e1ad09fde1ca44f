// The product inventory of a run: the releases and add-ons read from the inventory files of the
// installation source, in inventory order, with the walk, lookups, selection and filters that
// the flows apply to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Addon;
class Build;
class FileFetcher;
class Product;
class Release;
class Repository;
class TiXmlElement;

class BuildManager {
public:
    // Reads the inventory. The caller owns a visitor; the walk only calls it.
    class Visitor {
    public:
        virtual void visitRelease(std::shared_ptr<Release> release) = 0;
        virtual void leaveRelease(std::shared_ptr<Release> release);
        virtual void visitAddon(Addon* addon) = 0;
        virtual void visitBuild(Build* build) = 0;
        virtual ~Visitor();
    };

    // One product or add-on reference of the top-level inventory file, kept while loading.
    struct ProductEntry {
        std::string id;
        std::string name;
        std::string reference;
        bool hiddenToInstall = false;
        bool lazy = false;
        std::vector<std::string> incompatibleProducts;
    };

    // An empty inventory.
    BuildManager();
    // Loads the whole inventory from the source or throws; release states are not calculated.
    BuildManager(FileFetcher& fetcher, const std::string& source_filename);
    ~BuildManager();

    void accept(Visitor& visitor) const;
    void calculateReleasesState(const Repository* rep);

    std::string getCurrentReleaseId(const std::string& productId) const;
    std::string getCurrentReleaseVersion(const std::string& productId) const;
    std::string getInstalledVersion(const std::string& productId) const;
    std::shared_ptr<Product> getProduct(const std::string& productId) const;
    std::shared_ptr<Release> findRelease(const std::string& releaseId) const;
    // The first release of the product whose version equals the text; empty when none. A text
    // that is no version raises the version's error before any release is looked at.
    std::shared_ptr<Release> findReleaseByVersion(const std::string& productId, const std::string& version) const;
    std::string getLatestReleaseId(const std::string& productId) const;
    bool isProductSelected(const std::string& productId) const;
    std::string getSelectedReleaseId(const std::string& productId) const;
    std::string getSelectedVersion(const std::string& productId) const;
    std::vector<std::string> getSelectedReleaseIds() const;
    std::vector<std::string> getInstalledProductIds() const;

    void unselectProduct(const std::string& productId);
    void unselectAll();
    void selectRelease(const std::string& productId, const std::string& releaseId);
    void selectDefaultProductRelease();
    void removeRelease(std::weak_ptr<Release> release);

    void getUpgradeWarnings(const std::vector<std::string>& tierFilter);
    const std::vector<std::string>& getWarnings() const;
    void removeNotActualReleases();
    void removeHiddenProductsReleases();
    void cropReleasesByTags(const std::vector<std::string>& tierFilter, const std::vector<std::string>& keptReleaseIds);

    // Every release of every product, in inventory order.
    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Addon>> addons;

private:
    void parseVendors(TiXmlElement* root, std::vector<ProductEntry>& products, std::vector<ProductEntry>& addonRefs);
    void parseIncompatibleWith(TiXmlElement* entry, ProductEntry& product);
    void parseProduct(const ProductEntry& reference, const std::string& localPath);
    int parseReleases(TiXmlElement* productElement, const std::shared_ptr<Product>& product, const std::string& dir);
    void parseRelease(TiXmlElement* releaseElement, const std::shared_ptr<Product>& product, const std::string& dir);
    std::shared_ptr<Build> parseBuild(const std::shared_ptr<Release>& parent, TiXmlElement* buildElement,
                                      const std::string& dir);
    void parseBestWith(TiXmlElement* releaseElement, const std::shared_ptr<Release>& release);
    void parseAddon(const ProductEntry& reference, const std::string& localPath);
    void parseSingleBuild(const std::string& localPath);

    std::vector<std::string> upgradeWarnings;
    // The product or add-on description being read; names the file in error messages.
    std::string currentDescriptionFile;
};
