// Brings named files of the installation source to the local machine: read in place from a local
// source, or downloaded into the target directory with an MD5 check and reuse of a matching copy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ProgressValue.h"
#include "common/ProgressValueRender.h"

class FileFetcher {
public:
    FileFetcher(const std::string& mainSourceUrl, const std::string& targetDir);
    // Copies every field but the renderer, which each fetcher has of its own.
    FileFetcher(const FileFetcher& other);
    FileFetcher& operator=(const FileFetcher& other);

    void addSubdirsOffset(const std::string& offset);
    void setTotalProgress(const std::shared_ptr<ProgressValue<unsigned int>>& total);
    // The local path of the file; md5 empty for no check, localName empty for the relative name.
    std::string getFile(const std::string& file, const std::string& md5, const std::string& localName);

    std::vector<std::string> mirrors;
    std::string mainSourceUrl;
    std::string targetDir;
    std::string subdirsOffset;
    std::string user;
    std::string password;
    std::shared_ptr<DownloadProgressRenderer> renderer;
};
