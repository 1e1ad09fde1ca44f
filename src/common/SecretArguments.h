// Secrets on a command line: which setting names carry one, and the arguments with them masked.
#pragma once

#include <string>
#include <vector>

// Whether a setting name looks like it carries a secret (a password, a secret, a token).
bool is_secret_setting_name(const std::string& name);
// Records a setting of the build descriptions, for the masking of setting values given as options.
void note_defined_setting(const std::string& id, bool secret);
// Whether the value given for a setting of this id may be shown: only once a setting of the id is
// defined and none of that id is secret.
bool may_show_setting_value(const std::string& name);
// Forgets the recorded settings (for tests).
void forget_defined_settings();
// The text that stands in for a secret in logs and messages.
extern const char* const MASKED_SECRET;
// Whether an argument names an option (long form, possibly abbreviated) whose name starts
// with at least minLength characters of full.
bool names_option(const std::string& name, const std::string& full, std::string::size_type minLength);
// The arguments with every secret they carry (proxy password, setting values unless
// may_show_setting_value, URL passwords) masked, for the banner, the exit notification and the
// error report.
std::vector<std::string> mask_secret_arguments(int argc, char** argv);

// The command line to paste to run the same command again: every argument quoted for the shell
// where it needs it, and every secret (proxy password, a setting value that is secret by its name or
// by the release's definition, an option value named like a password, a URL password) replaced by
// a placeholder that says what to type there, quoted for the shell ("admin-password='<the password>'"). What is no
// secret stays as given ("port=8080").
std::string pastable_command_line(int argc, char** argv);

// Names, in the environment of a program this process starts, the descriptor that hands it a
// secret: the value is only the descriptor's number, so that no /proc/PID/environ shows the secret.
extern const char* const HANDED_SECRET;
// A descriptor in memory that holds the secret and that a program started from here inherits (it
// is not closed on exec); -1 when none can be made. The caller names it in HANDED_SECRET and closes
// it once the program has started.
int hand_over_secret(const std::string& secret);
// Whether a secret waits in the descriptor that HANDED_SECRET names.
bool secret_handed_over();
// The secret handed over to this program. The descriptor is emptied (for every process that still
// holds it, a shell between the two included) and closed, and the variable removed. Empty when
// none was handed over.
std::string take_handed_secret();
