// The last pages before the installation: the summary of the resolved packages (with the pager
// and the consent to a new kernel), and the disk space needed against the space free.
#pragma once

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

class TextDlgDiskSpace : public DlgDiskSpace, public TextDialog {
public:
    using DlgDiskSpace::DlgDiskSpace;

    int run() override;
    void show();
};
