// Helpers of the resolver: printed forms as strings, catalog patterns filled in order, and the
// log depth of trial resolutions.
#pragma once

#include <boost/format.hpp>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "messages/Messages.h"

namespace resolver {

// The printed form of a package, a dependency or anything else that streams.
template <class T>
std::string text_of(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

// The catalog text of the key filled with the arguments in order; a text with fewer or more
// placeholders than arguments is still shown.
template <class... Args>
std::string catalog_text(const char* key, const Args&... args) {
    static Messages msgs;
    boost::format f(msgs.getMessage(key));
    f.exceptions(boost::io::all_error_bits & ~(boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    (f % ... % args);
    return f.str();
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
