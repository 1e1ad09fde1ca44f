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
    // Secrets posted back as the placeholder keep their value.
    if (param->isSecret() && value == BackendProtocol::SECRET_PLACEHOLDER && param->getValueOrDefault() != "") return;
    Log::Line(2) << "DEBUG: web_ui: set component param [" << component->getProductId() << "][" << param->getId()
                 << "]=" << param->shownValue(value);
    if (!param->setValue(value)) errors.push_back(param->getId() + ": " + param->getErrorMessage());
}
