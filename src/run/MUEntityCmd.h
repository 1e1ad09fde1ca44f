// A command item of a patch: one shell command line run when the patch is applied.
#pragma once

#include <string>

#include "run/MUPatch.h"

class MUEntityCmd : public MUEntity {
public:
    MUEntityCmd(std::shared_ptr<ProgressValue<unsigned int>> counter, const std::string& command);

    void check() override;
    void prepare() override;
    // Failed when the command writes to its standard error, exits non-zero or is killed.
    void apply() override;

    std::string cmd;
};
