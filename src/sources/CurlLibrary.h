// libcurl, opened on the first download.
#pragma once

#include "common/MissingLibrary.h"

// Throws missing_library, naming libcurl and its package, when the library cannot be had.
void require_curl_library();
