// Help output of the one-shot work modes: the usage page of the extended options, the command
// list, the help page of one command and its completion listing.
#pragma once

#include <ostream>

class Options;

// The usage page of the extended option interface, catalog texts as they are.
void print_usage(std::ostream& out);
// The list of commands of the command syntax.
void print_command_list(std::ostream& out);
// The help page of the command that the run names, or its completion listing when asked for.
void print_command_help(Options& options, std::ostream& out);
// Whether the run only prints a completion listing (and so must leave the log alone).
bool is_completion_run(const Options& options);
