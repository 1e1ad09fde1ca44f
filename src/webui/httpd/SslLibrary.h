// libssl, opened on the first call of the HTTPS server: a run that serves TLS asks first whether
// it can be had, to name it and its package before it starts anything.
#pragma once

#include "common/LazyLibrary.h"

LazyLibrary& ssl_library();
