// One line of the rc-file syntax ("name=value", comments, quoted values), shared by the rc
// file, options.ini and "--set-option".
#pragma once

#include <string>

// False for a blank or comment line; a faulty line raises error.
bool parse_rc_line(const std::string& line, std::string& name, std::string& value);
