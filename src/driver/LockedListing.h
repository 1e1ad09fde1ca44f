// A run that finds the installer lock held by another run. A run that may change the system is
// refused as busy; a listing that only reads the inventory and the installed packages reads beside
// the holder instead: it takes no lock, publishes nothing in the status record and keeps what it
// downloads in a directory of its own, so that it writes nothing the holder uses.
#pragma once

#include <string>

#include "driver/Options.h"

namespace locked_listing {

// Who holds the lock and what it is doing, as far as its published progress tells; with the advice
// what to do about it.
std::string busy_text(int holder, bool advice);

// Prints the busy status of a run refused because the holder runs, and ends the run with an error.
[[noreturn]] void refuse(int holder, const Options& options);

// Whether the run asked for may read beside the holder: the command line's listings that end
// before the package tools are configured (products, all releases, the OS list, installation
// types), and `list`, whose listing is known only once the inventory is read.
bool may_read_beside(const Options& options);

// The run reads beside the holder from now on: the status record is left to it, and the download
// target is a private directory, removed when the process ends.
void read_beside(int holder, Options& options);

// The holder this run reads beside; 0 when it holds the lock itself.
int holder_read_beside();

// Before a step that would change what the holder uses (the package tools' configuration, which
// the listings of releases and components need): a run that reads beside the holder is refused as
// busy there, having changed nothing.
void refuse_if_beside();

}  // namespace locked_listing
