#include "messages/Messages.h"

// This language's texts arrive with its catalog; until then the English texts stand.
void fill_catalog_ko_errors(catalog_t&) {}
