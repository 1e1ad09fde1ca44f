// The component tree pages (select, update and add components): the tree of the products in hand
// goes to the browser as a script literal, and the posted choice goes to the back end.
#pragma once

#include <string>
#include <vector>

#include "webui/pages/PageSupport.h"

class TiXmlElement;
class FormFields;
struct shttpd_request;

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

// The page's variables from the answer (the first child of its root, or none), the status the
// frame left and whether an error was caught; the session's token and the message blocks are the
// handler's.
void fill_component_tree_variables(TemplateVariables& vars, int mode, const TiXmlElement* answer,
                                   const std::string& status, bool failed);

// The POST callback of the pages: sends the posted choice and gives the back end's answer.
void post_component_selection(shttpd_request* request, std::string& answer);
void component_tree_page(shttpd_request* request, int mode);
void select_components_page(shttpd_request* request);
void update_components_page(shttpd_request* request);
void add_components_page(shttpd_request* request);
