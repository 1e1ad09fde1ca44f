// The last pages before the installation: the summary of the resolved packages (with the pager
// and the consent to a new kernel), and the disk space needed against the space free.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "textui/Dialog.h"
#include "textui/TextDialog.h"

class DlgPackages : public Dialog {
public:
    DlgPackages(const cpkgs_t* packages, Repository* repository, bool kernel);

    bool confirmKernel();

    const cpkgs_t* packages;
    Repository* repository;
    int newCount = 0;
    int upgradeCount = 0;
    int removeCount = 0;
    bool kernel;
};

class TextDlgPackages : public DlgPackages, public TextDialog {
public:
    using DlgPackages::DlgPackages;

    int run() override;
    void show();
    void showPackages();
};

class DlgDiskSpace : public Dialog {
public:
    explicit DlgDiskSpace(const std::map<std::string, int>& required) : required(required) {}

    bool isEnough() const;

    std::map<std::string, int> required;
};

// What the disk-space page checks: the download space (KiB, 0 for none) for the target directory,
// then the components' directories not named yet. A size beyond the page's int is capped, not
// wrapped, so it can never pass as a small or negative need.
std::map<std::string, int> disk_space_requirements(const std::string& target, std::uint64_t downloadKb,
                                                   const std::map<std::string, std::int64_t>& byComponents);

class TextDlgDiskSpace : public DlgDiskSpace, public TextDialog {
public:
    using DlgDiskSpace::DlgDiskSpace;

    int run() override;
    void show();
};
