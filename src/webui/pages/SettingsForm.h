// The settings form of the component settings page as a whole: one product's fieldsets and
// hidden list field, and the request (or the refusal) that a posted form turns into.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FormFields;
class TiXmlElement;

namespace settings {

struct FieldsOutput;

// The first products element among the element and its following siblings, or null.
const TiXmlElement* find_products(const TiXmlElement* first);

// Renders one product (its own settings first, then its components'); product_list receives the
// id and a blank, parameter_lists the product's hidden list field. False when the product has no
// name (an answer the page cannot show).
bool render_product_settings(const TiXmlElement* product, FieldsOutput& out, std::string& product_list);

constexpr std::size_t kMaxProductList = 1023;
constexpr std::size_t kMaxParameterList = 2045;
constexpr std::size_t kMaxValue = 2045;

// The set_component_params request of a posted form, built from the form alone. An empty posted
// value of a secret that the form lists as kept is sent as the back end's stand-in, so the secret
// stays, unless its removal box is ticked. When a value is longer than a field allows nothing is
// sent: overlong names those fields and posted holds every value, to show the form again.
struct ParamsPost {
    std::string request;  // the text to send, empty when refused
    struct Refused {
        std::string product, setting;
        std::size_t length;
    };
    std::vector<Refused> overlong;
    std::map<std::pair<std::string, std::string>, std::string> posted;  // by product and setting id
};
ParamsPost build_component_params_post(const FormFields& form);

// A refused post as a "bad_values" answer: the stored settings document (the answer to
// get_components_settings) with the posted values in place and the refused fields marked. Raises
// the refusal as an error when the document cannot hold it.
std::string refused_settings_answer(const ParamsPost& post, const std::string& stored_settings);

}  // namespace settings
