// What the wizard's form pages share around the page frame: the sending of a rendered template.
#pragma once

#include <tinyxml.h>

#include <string>
#include <vector>

#include "messages/CatalogText.h"
#include "webui/pages/RequestXml.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

struct shttpd_request;

// The HTML header and the named built-in template expanded with the variables; ends the reply.
void send_page(shttpd_request* request, const char* template_name, const TemplateVars& variables);
