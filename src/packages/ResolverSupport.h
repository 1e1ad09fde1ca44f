// Helpers of the resolver: printed forms as strings, catalog patterns filled in order, and the
// log depth of trial resolutions.
#pragma once

#include <boost/format.hpp>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace resolver {

using ::catalog_text;

// The printed form of a package, a dependency or anything else that streams.
template <class T>
std::string text_of(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

// One level deeper in the log for the trial resolutions of its scope; leave() ends it early.
class TrialDepth {
public:
    TrialDepth() { ++Log::nesting; }
    ~TrialDepth() { leave(); }
    TrialDepth(const TrialDepth&) = delete;
    TrialDepth& operator=(const TrialDepth&) = delete;
    void leave() {
        if (inside) --Log::nesting;
        inside = false;
    }

private:
    bool inside = true;
};

}  // namespace resolver
