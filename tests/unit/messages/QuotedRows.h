// The rows that a translated catalog must hold byte for byte, one table per language.
#pragma once

#include <vector>

struct QuotedRow {
    const char* catalog;  // "general", "web" or "errors"
    const char* key;
    const char* text;
};

std::vector<QuotedRow> quoted_rows_it();
std::vector<QuotedRow> quoted_rows_ja();
std::vector<QuotedRow> quoted_rows_nl();
std::vector<QuotedRow> quoted_rows_de();
std::vector<QuotedRow> quoted_rows_es();
std::vector<QuotedRow> quoted_rows_fr();
std::vector<QuotedRow> quoted_rows_pl();
std::vector<QuotedRow> quoted_rows_pt_BR();
std::vector<QuotedRow> quoted_rows_ko();
std::vector<QuotedRow> quoted_rows_ru();
std::vector<QuotedRow> quoted_rows_zh_CN();
std::vector<QuotedRow> quoted_rows_zh_TW();
