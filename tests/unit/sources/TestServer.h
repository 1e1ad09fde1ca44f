// The stand-in HTTP server on an ephemeral loopback port, and a private scratch directory, for the
// download tests. Each test gets its own server, so request logs and counts never mix.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileEvents.h"

namespace sources_test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline void write_file(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A directory made by mkdtemp, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/setwright-sources-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path;
};

class TestServer {
public:
    // extra: further options of the server, e.g. {"--auth", "u:p"}; program: another server script
    // that takes the same basic options.
    explicit TestServer(const std::vector<std::string>& extra = {}, const std::string& program = script()) {
        root = dir.path + "/root";
        std::filesystem::create_directories(root);
        logPath = dir.path + "/requests.log";
        const std::string portFile = dir.path + "/port";
        std::vector<std::string> args = {"python3", program, "--root", root, "--port-file", portFile, "--log", logPath};
        args.insert(args.end(), extra.begin(), extra.end());
        pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        file_events::wait_in(dir.path, [&] { return std::filesystem::exists(portFile); });
        port = std::atoi(read_file(portFile).c_str());
        if (port == 0) throw std::runtime_error("the test HTTP server did not start");
    }
    ~TestServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    static std::string script() { return std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins/http_server.py"; }

    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
    }
    void put(const std::string& rel, const std::string& content) const { write_file(root + "/" + rel, content); }

    // The request lines the server has logged so far.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(logPath));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Waits, with a bound, until the server has logged at least `count` requests.
    bool wait_for_requests(std::size_t count) const {
        return file_events::wait_in(dir.path, [&] { return requests().size() >= count; });
    }

    ScratchDir dir;
    std::string root;
    std::string logPath;
    pid_t pid = -1;
    int port = 0;
};

// A loopback port where nothing listens: taken from the kernel, then released unused.
inline int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A loopback port that accepts connections into its queue without ever answering; tells whether
// anything connected to it (a transfer that a protocol restriction should have stopped).
class Listener {
public:
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the test listener could not be set up");
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Connections made so far; each is taken off the queue and closed.
    int connections() {
        int count = 0;
        for (int client; (client = ::accept(fd, nullptr, nullptr)) >= 0; ++count) ::close(client);
        return count;
    }

    int fd = -1;
    int port = 0;
};

}  // namespace sources_test
