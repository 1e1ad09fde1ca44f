// Clearing a fixed path in /tmp, which everybody may write, of what another user planted there.
#pragma once

#include <functional>
#include <string>

class error;

namespace fileops {

// Moves what stands at the path (a file, a link, a directory) aside under a random name beside it,
// never over anything else: removing could fail on a directory with content, and what was there is
// kept for a look. Gives the new name, or an empty one when nothing stood there any more; a failure
// raises what `failure` makes of its errno.
std::string move_aside(const std::string& path, const std::function<error(int)>& failure);

}  // namespace fileops
