// The whole environment at one moment, for a program that a child process runs: taken under the
// lock that serialises set_env and get_env, so that no other thread moves it meanwhile.
#pragma once

#include <string>
#include <vector>

// "NAME=value" each.
std::vector<std::string> environment_snapshot();
