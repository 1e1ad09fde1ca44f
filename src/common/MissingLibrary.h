// The failure of a run that needs a library of the system which cannot be loaded.
#pragma once

#include "common/error.h"

// Names the library and the package that brings it. The run has changed nothing when it meets
// this, so its report is this text alone, not the report of a failed installation.
class missing_library : public error {
public:
    missing_library(const char* soname, const char* package);
};
