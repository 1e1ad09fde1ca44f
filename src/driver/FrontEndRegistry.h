// The front ends as the start-up knows them: each registers itself, from a file of its own layer,
// for the work mode that it serves, and the start-up runs the one of the run's mode. The driver
// names no front end, and no front end names another.
#pragma once

#include <map>

class Options;
class Progress;

namespace driver {

// What a front end gives the start-up; a call left null is one the front end does without.
struct FrontEndCalls {
    // Called first, with the program's arguments: takes over a process that the front end started
    // as this program run anew (web mode's server), and then never returns.
    void (*takeOver)(int argc, char** argv) = nullptr;
    // Called once the options are read, before anything starts: readies what the work mode needs
    // (web mode's certificate). What it throws is a failure of the options.
    void (*prepare)(Options& options) = nullptr;
    // The flow of the work mode, given the run's progress: returns when the run ended well, and
    // throws when it did not.
    void (*run)(Progress& progress) = nullptr;
};

// A static object in a front end's file registers it for its work mode, before main runs.
struct FrontEndRegistration {
    FrontEndRegistration(int workMode, const FrontEndCalls& calls);
};

// The front ends registered, by work mode.
const std::map<int, FrontEndCalls>& registered_front_ends();
// The front end registered for a work mode; null when there is none.
const FrontEndCalls* registered_front_end(int workMode);

}  // namespace driver
