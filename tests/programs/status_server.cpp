// Starts the status server and talks to it as a client would, for end-to-end tests.
//
//   status_server start               start the server (cookie from SETWRIGHT_STATUS_COOKIE)
//   status_server ask TEXT [ADDRESS]   send TEXT, end the sending side, print the answer
//   status_server idle SECONDS         connect, send nothing and keep the connection open
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "common/error.h"
#include "driver/Options.h"
#include "run/StatusServer.h"

namespace {

int connect_to(const char* address) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(STATUS_SERVER_PORT);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        std::cerr << "cannot connect to " << address << "\n";
        std::exit(3);
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "start") {
            // As in the installer, the command line and the environment are read before the
            // server takes its cookie from them.
            Options::instance();
            start_status_server();
            return 0;
        }
        if (mode == "ask" && argc > 2) {
            int fd = connect_to(argc > 3 ? argv[3] : "127.0.0.1");
            const std::string request = argv[2];
            if (::write(fd, request.data(), request.size()) < 0) return 3;
            ::shutdown(fd, SHUT_WR);
            char buffer[512];
            std::string answer;
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
            std::cout << answer << "\n";
            return 0;
        }
        if (mode == "idle" && argc > 2) {
            int fd = connect_to("127.0.0.1");
            ::sleep(std::atoi(argv[2]));
            ::close(fd);
            return 0;
        }
    } catch (const error& e) {
        std::cerr << e.getText() << "\n";
        return 1;
    }
    std::cerr << "usage: status_server start | ask TEXT [ADDRESS] | idle SECONDS\n";
    return 2;
}
