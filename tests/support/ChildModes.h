// A unit test executable that the code under test runs again as a program of its own (the web
// server child is the installer's own program run anew): the modes that know their arguments take
// over in place of the cases and never come back.
#pragma once

#include <vector>

// Returns when the arguments are not the mode's own.
using ChildMode = void (*)(int argc, char** argv);

inline std::vector<ChildMode>& child_modes() {
    static std::vector<ChildMode> modes;
    return modes;
}

struct ChildModeRegistration {
    explicit ChildModeRegistration(ChildMode mode) { child_modes().push_back(mode); }
};
