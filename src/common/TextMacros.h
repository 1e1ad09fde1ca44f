// Bracketed text macros, such as "[LOCALE]", expanded in texts that the installation source
// supplies (release links, setting defaults).
#pragma once

#include <string>

// Replaces every known "[NAME]" in the text; unknown bracketed names stay as written.
void expand_text_macros(std::string& text);
