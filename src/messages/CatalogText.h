// Catalog texts filled with their arguments. A translation with fewer or more places than the
// caller passes is still shown as far as it goes: a report must never turn into a formatting
// failure of its own.
#pragma once

#include <boost/format.hpp>
#include <string>

#include "messages/Messages.h"

template <class... Args>
std::string format_text(const std::string& pattern, const Args&... args) {
    boost::format f(pattern);
    f.exceptions(boost::io::all_error_bits & ~(boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    if constexpr (sizeof...(Args) > 0) (f % ... % args);
    return f.str();
}

// The text of the key in the current catalog, filled with the arguments in order.
template <class... Args>
std::string catalog_text(const char* key, const Args&... args) {
    static Messages msgs;
    return format_text(msgs.getMessage(key), args...);
}
