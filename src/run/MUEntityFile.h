// A file item of a patch: a file of the installation source, checked against its MD5, that
// replaces (or creates) one file on the server in one rename, with the owner and mode it should have.
#pragma once

#include <sys/types.h>

#include <string>

#include "run/MUPatch.h"

class FileFetcher;

class MUEntityFile : public MUEntity {
public:
    MUEntityFile(FileFetcher* fetcher, const std::string& sourceName, const std::string& target, const std::string& md5,
                 bool createNew, std::shared_ptr<ProgressValue<unsigned int>> patchingCounter,
                 std::shared_ptr<ProgressValue<unsigned int>> downloadCounter);

    void setPermissions(const std::string& user, const std::string& group, unsigned bitsToSet, unsigned bitsToClear);

    void check() override;
    void prepare() override;
    void apply() override;

    FileFetcher* fetcher;
    std::string sourceName;
    std::string fetchedPath;
    std::string target;
    std::string md5;
    bool createNew;
    std::shared_ptr<ProgressValue<unsigned int>> downloadCounter;
    std::string userName;
    std::string groupName;
    unsigned bitsToSet = 0;
    unsigned bitsToClear = 0;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    mode_t mode = 0644;

private:
    void parseUnixPermissions();
    void replaceFile(const std::string& fetched);
};
