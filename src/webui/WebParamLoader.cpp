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
    std::string value = entry->second;
    // The stand-in goes out only for a secret that has a value, and then it keeps that value. With
    // nothing stored now (the settings were rebuilt since the page was sent) it is the empty value
    // and goes through the same checks; it never becomes a value of its own.
    if (value == BackendProtocol::SECRET_PLACEHOLDER) {
        if (!BackendProtocol::sentValue(*param).empty()) {
            Log::Line(3) << "DEBUG: web_ui: component param [" << component->getProductId() << "][" << param->getId()
                         << "] posted unchanged";
            return;
        }
        value.clear();
    }
    Log::Line(2) << "DEBUG: web_ui: set component param [" << component->getProductId() << "][" << param->getId()
                 << "]=" << param->shownValue(value);
    if (!param->setValue(value)) errors.push_back(param->getId() + ": " + param->getErrorMessage());
}
