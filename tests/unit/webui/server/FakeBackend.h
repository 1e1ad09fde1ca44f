// A back end on a private socket path that answers each request of the web-server side with a
// text its test chooses, and keeps the requests it got.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "webui/WebUiTransport.h"
#include "webui/server/PageFrame.h"

namespace server_test {

// Serves one connection at a time on a thread of its own: it reads a framed request, records the
// payload, and writes back the responder's framed text before closing. The test's thread and the
// serving thread share the recorded requests under a mutex and the stop flag as an atomic.
class FakeBackend {
public:
    using Responder = std::function<std::string(const std::string& request)>;

    // The frame's transport is made on this path; the back end listens only once start() is called.
    FakeBackend() {
        // mkdtemp writes the unique suffix into its argument, so this has to be a writable array.
        char pattern[] = "/tmp/webserver-frame.XXXXXX";
        dir = ::mkdtemp(pattern);
        path = dir + "/sock";
        drop_backend_transport();
        client = std::make_unique<WebUiTransport>(0, path);
    }
    ~FakeBackend() {
        stop();
        drop_backend_transport();
        client.reset();
        std::filesystem::remove_all(dir);
    }

    void start(Responder r) {
        // Set before the thread starts, because serve() reads the responder and the listener
        // without the lock.
        responder = std::move(r);
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path is 32 characters long, well within sun_path.
        std::strcpy(address.sun_path, path.c_str());
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 8);
        thread = std::thread([this] { serve(); });
    }
    void stop() {
        // Covers a back end that was not started, and the destructor's call after an explicit
        // stop().
        if (!thread.joinable()) return;
        stopping = true;
        // Joined before the close, so that serve() does not poll a closed descriptor.
        thread.join();
        ::close(listener);
        ::unlink(path.c_str());
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

private:
    void serve() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            // The 20 ms timeout lets an idle loop notice the stop flag.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::string buffer;
            char piece[4096];
            while (WebUiTransport::frameState(buffer) == WebUiTransport::FRAME_INCOMPLETE) {
                const ssize_t n = ::read(fd, piece, sizeof piece);
                if (n <= 0) break;
                buffer.append(piece, static_cast<size_t>(n));
            }
            const std::string request = WebUiTransport::payload(buffer);
            {
                // Recorded before the answer goes out, so a client that has its answer finds its
                // request in requests(). The lock is released before the responder runs, which may
                // therefore call requests() itself.
                std::lock_guard<std::mutex> guard(lock);
                seen.push_back(request);
            }
            const std::string answer = WebUiTransport::frame(responder(request));
            (void)!::write(fd, answer.data(), answer.size());
            ::close(fd);
        }
    }

    std::string dir;
    std::string path;
    std::unique_ptr<WebUiTransport> client;
    Responder responder;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::mutex lock;
    std::vector<std::string> seen;
};

}  // namespace server_test
