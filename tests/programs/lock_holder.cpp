// Takes, tries or looks up a slot of the installer lock for end-to-end tests.
//
//   lock_holder hold <slot> [wait]  take the slot (waiting for it with "wait"), print "held <pid>",
//                                   keep it until standard input ends, then print "released"
//   lock_holder try <slot>          take the slot without waiting and release it: "taken"
//   lock_holder holder <slot>       print the process id holding the slot, 0 for none
//   lock_holder waits <pid>         exit 0 when the process sits in the record-lock call (waiting
//                                   for a slot), 1 when it does not
//
// A lock failure prints "error: " and the error's text; the exit code is 3 when another
// process holds the slot, 4 for any other failure, 2 for a usage error.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "SyscallState.h"
#include "common/Lock.h"
#include "common/error.h"

namespace {

int usage() {
    std::cerr << "usage: lock_holder hold <slot> [wait] | try <slot> | holder <slot> | waits <pid>\n";
    return 2;
}

std::string first_line(const error& e) {
    std::string text = e.getText();
    return text.substr(0, text.find('\n'));
}

void wait_for_end_of_input() {
    char buffer[256];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (command == "waits") return blocked_in("/proc/" + std::string(argv[2]) + "/syscall", SYS_fcntl) ? 0 : 1;
    const int slot = std::atoi(argv[2]);
    try {
        if (command == "hold") {
            const bool wait = argc > 3 && std::string(argv[3]) == "wait";
            Lock lock(slot, wait);
            std::cout << "held " << ::getpid() << std::endl;
            wait_for_end_of_input();
            lock.unlock();
            std::cout << "released" << std::endl;
        } else if (command == "try") {
            Lock lock(slot, false);
            lock.unlock();
            std::cout << "taken" << std::endl;
        } else if (command == "holder") {
            std::cout << Lock::holder(slot) << std::endl;
        } else {
            return usage();
        }
    } catch (const error& e) {
        std::cout << "error: " << first_line(e) << std::endl;
        const bool busy = e.e_class == 4 && e.e_rep == 2 && e.e_supp == 1;
        return busy ? 3 : 4;
    }
    return 0;
}
