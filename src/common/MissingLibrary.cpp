/*
 * Streams one catalog message, filled with both names, into the error base.
 */
#include "common/MissingLibrary.h"

#include "messages/CatalogText.h"

missing_library::missing_library(const char* soname, const char* package) : error(4, 1, 1, 1) {
    *this << catalog_text("err_library_missing", soname, package);
}
