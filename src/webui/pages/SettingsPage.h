// The component settings page ("/cp.html"): the settings of the chosen products and components as
// one form, and its post that sends the entered values to the back end.
#pragma once

#include <string>

#include "webui/pages/PageSupport.h"

class FormFields;
class TiXmlDocument;
class TiXmlElement;
struct shttpd_request;

namespace settings {

struct FieldsOutput;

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

// The page's variables from the answer (the first child of its root, or none); false when a
// product has no name, an answer the page cannot show.
bool fill_settings_variables(TemplateVariables& vars, const TiXmlElement* answer, bool failed);

void post_component_params(shttpd_request* request, std::string& answer);
void component_settings_page(shttpd_request* request);
