// The package source of a local directory of RPM files given as an additional source: every
// ".rpm" file below the directory becomes a package, installed from where it lies.
#pragma once

#include <cstdio>
#include <string>

#include "packages/Source.h"

class Repository;

class SourceDirectory : public Source {
public:
    SourceDirectory(Repository* repository, const std::string& directory);
    ~SourceDirectory() override;

    // As the user gave it.
    std::string directory;

    // Adds the package of one file that find listed, from rpm's query record of it.
    void addQueried(const std::string& path, std::FILE* record);

protected:
    void doGetBrief() override;
    void doGetFull() override;
};
