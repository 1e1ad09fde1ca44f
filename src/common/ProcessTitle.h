// What `ps` and `top` show for a process that a run leaves behind, so that a user can tell it.
#pragma once

#include <string>

// Shows the title as the command line of this process (written over the memory of its own
// arguments, never past it, so a longer title is cut) and the name (at most 15 bytes, as `top`
// and `ps -o comm` show it). What the arguments said (a password among the settings, say) is gone
// with them.
void set_process_title(const std::string& title, const std::string& name);
