// Helpers the RedHat-family configurators share: the names and locations of product package
// sources as the package tools see them, and temporary program files.
#pragma once

#include <string>

class SourceVelmo;

namespace repo_source {

// "dist", "thirdparty", "updates" or "unkn" for the kind letter.
std::string source_kind_name(char kind);
// The first mirror of the source's fetcher followed by its subdirectory offset.
std::string base_url(const SourceVelmo& source);
// Refuses a value bound for a configuration file when it holds a line break, which could add
// keys or lines of its own.
void refuse_line_break(const std::string& value, const char* what);
// Writes the text to a new private file made with mkstemp from the template and returns its path.
std::string write_temp_file(const std::string& pathTemplate, const std::string& text, int mode);

}  // namespace repo_source
