// The releases page: the products of the inventory with the releases that suit the host, checked
// products with one chosen release each, the advanced settings, and the checks that let the
// wizard go on (upgrade consent, compatibility of the chosen releases).
#pragma once

#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "textui/Dialog.h"
#include "textui/TextDialog.h"

class Release;

class DlgReleases : public Dialog {
public:
    DlgReleases(BuildManager* inventory, Repository* repository) : inventory(inventory), repository(repository) {}

    bool canContinue();

    BuildManager* inventory;
    checked_pointer<Repository> repository;
    // Not owned; set by the flow.
    Dialog* advSettings = nullptr;
};

class TextDlgReleases : public DlgReleases, public TextDialog {
public:
    struct Item {
        Release* release = nullptr;
        bool checked = false;
        std::string productId;
        std::string productName;
    };

    TextDlgReleases(BuildManager* inventory, Repository* repository);

    int run() override;
    void show();
    bool toggleItem(int n);

    std::vector<Item> items;
    int numbered = 0;
};
