#include "driver/FrontEndRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Made on first use: the registrations run while the program's static objects are made, in no
// order that one file can count on.
std::map<int, driver::FrontEndCalls>& front_ends() {
    static std::map<int, driver::FrontEndCalls> registered;
    return registered;
}

}  // namespace

driver::FrontEndRegistration::FrontEndRegistration(int workMode, const FrontEndCalls& calls) {
    // Two front ends for one mode is a fault of the build, found at the first start; nothing
    // could catch an exception thrown here.
    if (!front_ends().emplace(workMode, calls).second) {
        std::fprintf(stderr, "Internal error: two front ends registered for work mode %d\n", workMode);
        std::abort();
    }
}

const std::map<int, driver::FrontEndCalls>& driver::registered_front_ends() { return front_ends(); }

const driver::FrontEndCalls* driver::registered_front_end(int workMode) {
    const auto found = front_ends().find(workMode);
    return found == front_ends().end() ? nullptr : &found->second;
}
