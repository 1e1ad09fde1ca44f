// The version of this program and its build date, defined in the one generated source.
#pragma once

extern const char* const PROGRAM_VERSION;
extern const char* const PROGRAM_BUILD_DATE;
