// The installation-types page: one type chosen per product of the loaded builds, and the
// customize flag (L) that shows the component page for every product.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "textui/Dialog.h"
#include "textui/TextDialog.h"

class DlgInstTypes : public Dialog {
public:
    explicit DlgInstTypes(InstTypes* types);

    // The chosen type of the product; a product without one gets an empty choice.
    std::string& chosen(const std::string& productId);

    checked_pointer<InstTypes> types;
    std::vector<std::pair<std::string, std::string>> chosenTypes;
    bool customize = false;
};

class TextDlgInstTypes : public DlgInstTypes, public TextDialog {
public:
    using DlgInstTypes::DlgInstTypes;

    int run() override;
    void show();
    bool selectItem(int n);

    std::string currentProduct;
    int numbered = 0;
};
