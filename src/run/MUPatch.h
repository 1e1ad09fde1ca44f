// A patch (micro-update) of one product version: its items, taken through check, prepare and
// apply, and the list of files the apply pass replaced, whose security contexts are restored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ProgressValue.h"
#include "common/Version.h"

class error;

// One item of a patch; failures of the passes are thrown as error.
class MUEntity {
public:
    enum { ST_NEW = 0, ST_CHECKED = 1, ST_PREPARED = 2, ST_SKIPPED = 3, ST_FAILED = 4, ST_APPLIED = 5 };

    explicit MUEntity(std::shared_ptr<ProgressValue<unsigned int>> counter) : patchingCounter(std::move(counter)) {}
    virtual ~MUEntity() = default;

    virtual void check() = 0;
    virtual void prepare() = 0;
    virtual void apply() = 0;

    int status = ST_NEW;
    std::shared_ptr<ProgressValue<unsigned int>> patchingCounter;
};

class MUPatch {
public:
    // The version text is parsed here; an empty one raises the version parser's error.
    MUPatch(const std::string& productId, const std::string& productVersion, const std::string& patchVersion,
            const std::string& timestamp, bool security, bool forced, const std::string& type);

    void addItem(const std::shared_ptr<MUEntity>& item) { items.push_back(item); }

    const std::string& getProductId() const { return productId; }
    const std::string& getProductVersion() const { return productVersion; }
    const Version& getVersion() const { return version; }
    const std::string& getTimestamp() const { return timestamp; }
    bool isSecurity() const { return security; }
    bool isForced() const { return forced; }
    const std::string& getType() const { return type; }
    const std::vector<std::shared_ptr<MUEntity>>& getItems() const { return items; }

    // "<product>-<version>~patch<patch version>"
    std::string getName() const;

    void check();
    void prepare();
    // Applies the items, logs the summary and records the patch as installed. A patch with a
    // failed item is not recorded: it stays due and is tried again by the next run.
    void apply();
    void finalize();

private:
    // finalize() on a path that already fails: what it raises is dropped.
    void finalize_quietly();

    std::string productId;
    std::string productVersion;
    Version version;
    std::string timestamp;
    bool security;
    bool forced;
    std::string type;
    std::vector<std::shared_ptr<MUEntity>> items;
};

// Appends the patch name to the error's last line.
error& operator<<(error& e, const MUPatch& patch);

// Targets replaced by the apply pass of the current patch.
extern std::vector<std::string> patchedFiles;

// Restores the SELinux contexts of patchedFiles when restorecon is present, then empties it.
void restorePatchedFilesContext();
