#pragma once
#include <vector>
struct QuotedRow { const char* catalog; const char* key; const char* text; };
std::vector<QuotedRow> quoted_rows_it();
std::vector<QuotedRow> quoted_rows_ja();
std::vector<QuotedRow> quoted_rows_nl();
