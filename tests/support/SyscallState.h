// Tests that must act while another process or thread is blocked read where it is blocked
// instead of guessing a time.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

#include "Polling.h"

// Whether the process or thread whose /proc/.../syscall file this is sits in system call `number`:
// the file starts with the call's number while it is blocked in one.
inline bool blocked_in(const std::string& syscall_file, long number) {
    std::ifstream in(syscall_file);
    std::string first;
    return in >> first && first == std::to_string(number);
}

// Until the process or thread sits in system call `number`, a minute at most; false when it never did.
inline bool await_blocked_in(const std::string& syscall_file, long number) {
    return polling::wait_until([&] { return blocked_in(syscall_file, number); }, std::chrono::seconds(60));
}
