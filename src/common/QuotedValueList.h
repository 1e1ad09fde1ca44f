// One line cut into white-space separated values, where a value that holds white space is
// enclosed in single or double quotes (the lists that the web pages post in one field).
#pragma once

#include <string>
#include <vector>

// The values of the line in order; a quoted value directly followed by anything but white space
// raises an error naming the line.
std::vector<std::string> split_quoted_values(const std::string& line);
