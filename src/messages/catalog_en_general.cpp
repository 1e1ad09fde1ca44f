#include "messages/Messages.h"

// The English texts arrive with the English catalogs; until then lookups report missing keys.
void fill_catalog_en_general(catalog_t&) {}
