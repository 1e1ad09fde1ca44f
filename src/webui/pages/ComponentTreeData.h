// The data of the component tree pages: the tree of the products in hand as a script literal,
// the dependency notice, and the request that carries a posted choice.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;
class FormFields;
namespace component_tree {

enum Mode { MODE_SELECT = 0, MODE_UPDATE = 1, MODE_ADD = 2 };

// The products literal of every products element from the given one and its following siblings:
// an object keyed by product id; every text in it is a JSON string that cannot end the page script.
std::string render_products_config(const TiXmlElement* first);
std::string render_product_entry(const TiXmlElement* product);
void render_tree_nodes(const TiXmlElement* parent, std::vector<std::string>& entries);
std::string render_component_entry(const TiXmlElement* component);
std::string render_group_entry(const TiXmlElement* group);
std::string render_radio_group_entry(const TiXmlElement* group);

// The descriptions of a dependencies_info element by type, each list joined with ", ".
struct DependencyLists {
    std::string install;
    std::string remove;
    std::string conflict;
};
DependencyLists read_dependencies_info(const TiXmlElement* info);

// The component_selection request of a posted form. A list or state longer than its field allows
// is refused with an error; a malformed list raises the error of split_quoted_values.
std::string build_component_selection_request(const FormFields& form);

// Field limits of the form (the longest value accepted, in bytes).
constexpr std::size_t kMaxProductList = 1023;
constexpr std::size_t kMaxComponentList = 2045;
constexpr std::size_t kMaxComponentState = 63;

}  // namespace component_tree
