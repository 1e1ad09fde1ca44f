/*
 * Offers the installation types of each product and records one choice per product in chosenTypes.
 * That list also drives the numbering: with several products, their rows come first and the types
 * of currentProduct follow. Both show and selectItem count in this order and must stay in step.
 * The run loop reads numbers to change the choice and letters to leave the page.
 */
#include "textui/TextDlgInstTypes.h"

#include <iomanip>
#include <iostream>

#include "components/InstTypes.h"
#include "messages/CatalogText.h"

// The first type of each product is preselected; a product without types gets an empty name.
DlgInstTypes::DlgInstTypes(InstTypes* typesIn) : types(typesIn) {
    for (const InstTypes::product_t& product : types->products)
        chosenTypes.emplace_back(product.id, product.types.empty() ? "" : product.types.front().name);
}

std::string& DlgInstTypes::chosen(const std::string& productId) {
    for (auto& [id, type] : chosenTypes)
        if (id == productId) return type;
    // Adding an entry can move the vector's contents, so references returned earlier must not be
    // used after a call with an unknown product.
    chosenTypes.emplace_back(productId, "");
    return chosenTypes.back().second;
}

void TextDlgInstTypes::show() {
    const InstTypes::product_t& current = types->getProduct(currentProduct);
    int number = 1;
    if (chosenTypes.size() == 1) {
        showHeader(catalog_text("insttypes_page_hdr1", current.name));
        std::cout << catalog_text("insttypes_page_body") << "\n\n";
    } else {
        showHeader(catalog_text("insttypes_page_hdr"));
        std::cout << catalog_text("insttypes_page_body") << "\n\n";
        for (const auto& [id, typeName] : chosenTypes) {
            const InstTypes::product_t& product = types->getProduct(id);
            std::cout << std::setw(2) << number++ << ". (" << (id == currentProduct ? "*" : " ") << ") " << product.name
                      << " (" << product.getType(typeName).name << " installation"
                      << ")\n";
        }
        std::cout << "\n" << catalog_text("insttypes_page_hdr1", current.name) << ":\n\n";
    }
    const std::string& chosenName = chosen(currentProduct);
    for (const InstTypes::insttype_t& type : current.types) {
        std::cout << std::setw(2) << number++ << ". (" << (type.name == chosenName ? "*" : " ") << ") " << type.name
                  << "\n       " << type.description << "\n\n";
    }
    // With two products and three types, products take 1 and 2, types 3 to 5, and numbered becomes
    // 5.
    numbered = number - 1;
    std::cout << "\n";
    for (const char* key :
         {"wizard_legend_header", "wizard_legend_f_forward", "wizard_legend_b_back", "wizard_legend_q_quit"})
        std::cout << catalog_text(key) << "\n";
    std::cout << "\n" << catalog_text("wizard_prompt_action_or_number");
}

bool TextDlgInstTypes::selectItem(int n) {
    int number = 1;
    if (chosenTypes.size() > 1) {
        for (const auto& entry : chosenTypes) {
            if (number++ == n) {
                currentProduct = entry.first;
                return true;
            }
        }
    }
    for (const InstTypes::insttype_t& type : types->getProduct(currentProduct).types) {
        if (number++ == n) {
            // The assignment goes through the returned reference straight into chosenTypes,
            // replacing the product's former choice.
            chosen(currentProduct) = type.name;
            return true;
        }
    }
    return false;
}

int TextDlgInstTypes::run() {
    customize = false;
    // Without products the page is skipped, which also keeps front() below from being called on an
    // empty list. Choices made in an earlier run are kept; only the flag and the current product
    // are reset.
    if (chosenTypes.empty()) return DLG_FORWARD;
    currentProduct = chosenTypes.front().first;
    show();
    for (;;) {
        const Action action = readAction(actionHint("F/b/q", numbered), 'F');
        if (action.isNumber) {
            if (selectItem(action.number))
                show();
            else
                std::cout << catalog_text("wizard_prompt_action_or_number_retry");
            continue;
        }
        switch (action.letter) {
            case 'B':
            case 'P':
                return DLG_BACK;
            case 'F':
            case 'N':
                customize = false;
                return DLG_FORWARD;
            // Goes forward just as F does, but leaves customize set.
            case 'L':
                customize = true;
                return DLG_FORWARD;
            case 'Q':
                return DLG_QUIT;
            default:
                std::cout << catalog_text("wizard_prompt_action_or_number_retry");
        }
    }
}
