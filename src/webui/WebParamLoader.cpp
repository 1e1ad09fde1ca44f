#include "webui/WebParamLoader.h"

#include "common/Log.h"
#include "components/DisplayOnlyParam.h"
#include "components/QzComponent.h"

void WebParamLoader::visit(std::shared_ptr<Param> param) {
    // What the page only shows, or does not show at all, is not the browser's to set; the command
    // line skips the same settings.
    if (is_display_only(*param) || param->is_readonly() || param->getComponents().empty()) return;
    const QzComponent* component = param->getComponents().front().get();
    const auto product = values.find(component->getProductId());
    if (product == values.end()) return;
    const auto entry = product->second.find(param->getId());
    if (entry == product->second.end()) return;
    const std::string& value = entry->second;
    // The stand-in means "unchanged", whatever is stored now: it is never a value of its own. A
    // page may post it for a secret that was cleared since, or that it only thought was stored.
    if (value == BackendProtocol::SECRET_PLACEHOLDER) {
        Log::Line(3) << "DEBUG: web_ui: component param [" << component->getProductId() << "][" << param->getId()
                     << "] posted unchanged";
        return;
    }
    Log::Line(2) << "DEBUG: web_ui: set component param [" << component->getProductId() << "][" << param->getId()
                 << "]=" << param->shownValue(value);
    if (!param->setValue(value)) errors.push_back(param->getId() + ": " + param->getErrorMessage());
}
