/*
 * Both text() and the stream operator go through the virtual print, so each reason's wording lives
 * in one place.
 */
#include "packages/Reason.h"

#include <sstream>

#include "packages/Package.h"

Reason::~Reason() = default;

std::string Reason::text() const {
    std::ostringstream os;
    print(os);
    return os.str();
}

void ReasonUnresolved::print(std::ostream& os) const { os << "dependency '" << *dependency << "' is unresolved"; }

// The raw pointers own nothing: both packages must still exist here.
void ReasonClash::print(std::ostream& os) const {
    os << *package << " is conflicting with newly installed " << *newlyInstalled;
}

std::ostream& operator<<(std::ostream& os, const Reason& reason) {
    reason.print(os);
    return os;
}
