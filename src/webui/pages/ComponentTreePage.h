// The component tree pages (select, update and add components): the tree of the products in hand
// goes to the browser as a script literal, and the posted choice goes to the back end.
#pragma once

#include <string>

#include "webui/pages/ComponentTreeData.h"
#include "webui/server/Templates.h"

class TiXmlElement;
struct shttpd_request;

// What differs between the three pages: the back end's command and the page's texts.
struct ComponentTreeMode;
// The record of a mode (component_tree::Mode); any other number is taken as MODE_SELECT.
const ComponentTreeMode& component_tree_mode(int mode);

// The page's variables from the answer (the first child of its root, or none), the status the
// frame left and whether an error was caught; the session's token and the message blocks are the
// handler's.
void fill_component_tree_variables(TemplateVars& vars, const ComponentTreeMode& mode, const TiXmlElement* answer,
                                   const std::string& status, bool failed);

// The POST callback of the pages: sends the posted choice and gives the back end's answer.
void post_component_selection(shttpd_request* request, std::string& answer);
void component_tree_page(shttpd_request* request, int mode);
void select_components_page(shttpd_request* request);
void update_components_page(shttpd_request* request);
void add_components_page(shttpd_request* request);
