// The installer's common layer over the file system: existence tests, removal, renaming,
// directory trees, copies, marker files, the home directory and path-string helpers.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace fileops {

// Writes all of the buffer, retrying short writes; false with errno set when a write fails.
bool write_all(int fd, const void* data, size_t size);

// Path strings only: no file-system access, no logging, no failure.
std::string path_basename(const std::string& path);
std::string path_dirname(const std::string& path);
std::string file_basename(const std::string& path);
std::string file_dirname(const std::string& path);
void add_trailing_char(std::string& text, char c);
void strip_trailing_chars(std::string& text, char c);
std::string copy_path(const std::string& path);

// Status tests follow symbolic links and never throw.
bool exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_file(const std::string& path);

// Let std::filesystem::filesystem_error pass; sizes beyond 32 bits raise
// boost::numeric::positive_overflow.
std::uint32_t file_size(const std::string& path);
std::time_t last_write_time(const std::string& path);

void remove(const std::string& path);
std::uint32_t remove_all(const std::string& path);
void rename(const std::string& from, const std::string& to);
// Creates the directory and its missing parents; false when the path already existed.
bool create_directory(const std::string& path);
// Replaces the destination with a copy of the source; a link at the destination is replaced,
// never written through.
void copy_file(const std::string& from, const std::string& to);
// Copies by blocks and fsyncs the copy before returning.
void copy_file_synced(const std::string& from, const std::string& to);
// The same into an open descriptor (left open), named `to` in errors.
void copy_file_synced(const std::string& from, int to, const std::string& toName);
// Creates or truncates a file with mode 0600; returns the result of close (0).
int create_empty_file(const std::string& path);
// Replaces the file with one that holds the text, made beside it under a fresh name and renamed
// over it: a reader sees the old file or the whole new one, and a link at the path is replaced,
// never written through. Raises error with "err_filewrite1" when the new file cannot be made
// and "err_filewrite2" when it cannot be written or put in place.
void replace_file(const std::string& path, const std::string& text, unsigned mode);

// Home directory of the effective user from the password database (HOME is not consulted);
// computed once per process.
std::string get_home_dir();

}  // namespace fileops

// Names that callers use without the namespace.
using fileops::add_trailing_char;
using fileops::copy_file_synced;
using fileops::copy_path;
using fileops::create_empty_file;
using fileops::file_basename;
using fileops::file_dirname;
using fileops::get_home_dir;
using fileops::path_basename;
using fileops::path_dirname;
using fileops::strip_trailing_chars;
