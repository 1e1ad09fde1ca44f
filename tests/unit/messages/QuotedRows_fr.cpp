// The French catalogs have no rows fixed word for word.
#include "QuotedRows.h"

std::vector<QuotedRow> quoted_rows_fr() { return {}; }
