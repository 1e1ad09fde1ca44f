// The settings form of the component settings page as a whole: one product's fieldsets and
// hidden list field, and the request (or the refusal) that a posted form turns into.
#pragma once

#include <cstddef>
#include <string>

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

// The set_component_params request of a posted form, or, when a value is longer than a field
// allows, the stored settings document (the answer to get_components_settings, may be empty)
// turned into a "bad_values" answer that marks those fields. An empty posted value of a secret
// the back end keeps (sent as its stand-in) is sent as the stand-in, so the secret stays.
struct ParamsPost {
    std::string request;  // the text to send, empty when refused
    std::string refusal;  // the answer to give instead, when refused
};
ParamsPost build_component_params_post(const FormFields& form, const std::string& stored_settings);

}  // namespace settings
