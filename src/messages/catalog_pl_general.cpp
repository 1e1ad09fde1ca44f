#include "messages/Messages.h"

// This language's texts arrive with its catalog; until then the English texts stand.
void fill_catalog_pl_general(catalog_t&) {}
