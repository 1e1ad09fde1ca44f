// Checks the selected releases against each other before their builds load: products that must
// not share a server give errors, releases that name other versions of a selected product to
// work best with give warnings and records.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "inventory/BuildManager.h"

class Repository;

class ReleasesCompatibilityChecker : public BuildManager::Visitor {
public:
    // One version of another selected product that would suit the release better.
    struct bestwith_t {
        std::string id;
        std::string description;
        std::string version;
        std::string instead_of;
    };

    // The findings of the releases of one product.
    struct record_t {
        std::string id;
        std::string description;
        std::string version;
        std::vector<bestwith_t> bestwith;
    };

    // The repository is kept for the callers' symmetry only; the check does not read it.
    ReleasesCompatibilityChecker(const BuildManager& manager, const Repository* repository);

    void visitRelease(std::shared_ptr<Release> release) override;
    void visitAddon(Addon* addon) override;
    void visitBuild(Build* build) override;

    bool isError() const;
    bool isWarning() const;
    std::string getErrorText() const;
    std::string getWarningText() const;
    const std::vector<record_t>& getRecords() const;

private:
    bool isBestWith(const Release& release, const Release& secondary) const;
    void reportBest(const Release& release, const Release& secondary);
    void reportIncompatible(const Release& release, const Release& secondary);
    record_t& recordFor(const std::string& id, const std::string& description, const std::string& version);

    std::ostringstream warningText;
    std::vector<record_t> records;
    std::ostringstream errorText;
    const BuildManager& manager;
    // Given by the callers with the inventory; the checks read only the inventory.
    [[maybe_unused]] const Repository* repository;
};
