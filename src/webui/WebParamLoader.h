// Applies the settings values that the web settings page posted to the run's settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/ParamManager.h"
#include "webui/BackendProtocol.h"

class WebParamLoader : public ParamManager::Visitor {
public:
    explicit WebParamLoader(const settings_values_t& values) : values(values) {}

    void visit(std::shared_ptr<Param> param) override;

    const settings_values_t& values;
    // One "id: message" per refused value.
    std::vector<std::string> errors;
};
