#include "messages/QuotedRows.h"

// No rows of this language are checked yet; they come with its catalog.
std::vector<QuotedRow> quoted_rows_ja() { return {}; }
