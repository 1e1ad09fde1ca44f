// Whether another program works on the package system, tested the way the package tools test it
// themselves and without taking their locks: dpkg's lock files, yum's pid file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class error;

namespace package_lock {

// apt and other front ends hold the first for their whole run, dpkg the second while it works.
extern const char* const DPKG_FRONTEND_LOCK;
extern const char* const DPKG_DATABASE_LOCK;

struct Holder {
    pid_t pid = 0;
    // The program's name, empty when it could not be read.
    std::string name;
};

// The process holding a lock on the file (fcntl F_GETLK, as dpkg asks); none when the file is free
// or does not exist. A lock of this process itself is not seen.
std::optional<Holder> lock_holder(const std::string& path);
// The holder of the first of the files that is held.
std::optional<Holder> first_lock_holder(const std::vector<std::string>& paths);
// The live process whose pid the file holds, as yum leaves it while it works; none when the file
// does not exist, its process has ended, or the pid now belongs to a program that is no yum (by its
// name or the script it runs: yum, its tools and the programs of its library).
std::optional<Holder> pid_file_holder(const std::string& path);

// The holder's program name as the messages show it ("?" when it could not be read).
std::string holder_name(const Holder& holder);

// "the package system is busy: process N (name)": an error of the admin's situation, not of the
// installer, to try again once that program has finished.
error busy_error(const Holder& holder);

}  // namespace package_lock
