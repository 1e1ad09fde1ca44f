// Where the run's log file lives: a dated or fixed name in the log directory, a compatibility
// link in /tmp, and the move of a log that an older version left in /tmp.
#pragma once

#include <ctime>
#include <string>

extern const char* const LOG_DIRECTORY;
extern const char* const COMPAT_LOG_DIRECTORY;

// "setwright3.log", or with separate logs a name with the start's date, hour and minute.
std::string log_file_name(std::time_t start, bool separate);

// Opens the run's log unless it is open already or the run only prints a completion list.
// Raises error when the log directory cannot be created; other file-system failures pass as
// std::filesystem::filesystem_error.
void setup_log_file(const std::time_t* start);

// The work of setup_log_file with its directories and options given.
void setup_log_file_in(const std::string& logDirectory, const std::string& compatDirectory, std::time_t start,
                       bool truncate, bool separate);
