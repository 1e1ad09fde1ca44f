// The process-wide record of installed patches: per product version, when it was first seen
// installed and which patch was installed on it last. Kept in the home directory, with a one-line
// summary for the control panel.
#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Version.h"

class MUPatch;

class MUInstalledDB {
public:
    struct patch_t {
        Version version;
        std::string timestamp;
        boost::posix_time::ptime installedAt;
    };
    // What the patch step still owes a product version after its patches were recorded: the
    // product's post-patch actions and the panel's restart. Kept in the file, so that a run cut
    // short after a patch leaves them to the next one.
    enum Owed : unsigned { OWED_POST_PATCH = 1, OWED_RESTART = 2 };
    struct product_t {
        std::string id;
        std::string version;
        boost::posix_time::ptime installedAt;
        std::list<patch_t> patches;
        unsigned owed = 0;
    };
    using products_t = std::list<product_t>;

    static MUInstalledDB& instance();
    static std::string path();
    static const char* const SUMMARY_PATH;

    void load_db_from_file(const std::string& file);
    products_t::iterator find(const std::string& id, const std::string& version);
    product_t& prod(const std::string& id, const std::string& version,
                    std::optional<boost::posix_time::ptime> installedAt = std::nullopt);
    void addProduct(const std::string& id, const std::string& version);
    // A release that the record holds from now on, or forgets (removed).
    struct Release {
        std::string productId;
        std::string version;
        bool removed = false;
        bool operator==(const Release&) const = default;
    };
    // Each release added or forgotten (one without a product is skipped), then the file written.
    void record(const std::vector<Release>& releases);
    void setInstalled(const MUPatch& patch);
    // Forgets the product version and its patches: it is no longer installed.
    void removeProduct(const std::string& id, const std::string& version);
    // The follow-up owed by the entry (0 without one), and setting it (nothing without an entry).
    unsigned owed(const std::string& id, const std::string& version) const;
    void setOwed(const std::string& id, const std::string& version, unsigned owed);
    // Whether any entry owes these, and taking them off every entry.
    bool anyOwed(unsigned owed) const;
    void clearOwed(unsigned owed);
    const patch_t* lastPatch(const std::string& id, const std::string& version) const;
    boost::posix_time::ptime productInstalledAt(const std::string& id, const std::string& version) const;
    bool isInstalledOrSuperseded(const std::weak_ptr<MUPatch>& patch) const;
    bool isInstalled(const std::weak_ptr<MUPatch>& patch) const;
    void flush();
    void save_db_to_file(const std::string& target);

    products_t products;
    bool dirty = false;
    // An entry was removed since the last save: the file is written even when none is left.
    bool removed = false;

private:
    const product_t* findConst(const std::string& id, const std::string& version) const;
};
