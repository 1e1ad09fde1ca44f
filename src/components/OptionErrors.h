// Message texts and the usual classification of option faults, shared by the option readers.
#pragma once

#include <boost/format.hpp>
#include <string>

#include "common/error.h"
#include "messages/Messages.h"

namespace options_detail {

inline const std::string& message(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

// A catalog text filled with its arguments in order.
template <class... Args>
std::string formatted(const char* key, const Args&... args) {
    boost::format f(message(key));
    (f % ... % args);
    return f.str();
}

// Option, rc-file and options.ini faults: user error, repeat advice 1, stable, support maybe.
inline error user_error() { return error(2, 1, 1, 2); }

// Gives the fields of the user classification that are still unset.
inline void classify_as_user(error& e) {
    if (e.e_class == 0) e.e_class = 2;
    if (e.e_rep == 0) e.e_rep = 1;
    if (e.e_sys == 0) e.e_sys = 1;
    if (e.e_supp == 0) e.e_supp = 2;
}

}  // namespace options_detail
