// The reader of comma-separated value lists whose items may be double-quoted.
#pragma once

#include <string>
#include <vector>

// Items in order; blanks around items are skipped, a quoted item may hold blanks, commas and
// escaped quotes. A blank followed by anything but a comma raises error(err_csv_no_quote).
std::vector<std::string> split_quoted_list(const std::string& text);
