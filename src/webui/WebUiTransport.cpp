/*
 * Carries XML requests and answers between a client process and the back end over a Unix domain
 * stream socket, one request and one answer per connection, each sent as a decimal length, a
 * separator byte and the payload. WebUiTransport objects forward to one shared, user-counted
 * representation. The server calls waitCommand, getCommand and sendAnswer in that order: the first
 * returns once a complete frame is in the buffer, the second strips its header, and the third
 * writes the answer and closes the connection. The client side is request(), which opens a
 * connection of its own and reads until the other end closes it.
 */
#include "webui/WebUiTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <utility>

#include "common/Log.h"
#include "common/MoveAside.h"
#include "common/RunState.h"
#include "common/error.h"

const char* const WebUiTransport::SOCKET_PATH = "/tmp/setwright_webui_socket";
WebUiTransport::Limits WebUiTransport::limits;
// Shared by all WebUiTransport objects: the first constructor creates it, and the destructor that
// brings users to zero deletes it.
WebUiTransport::rep* WebUiTransport::representation = nullptr;
int WebUiTransport::users = 0;

namespace {

constexpr std::size_t READ_PIECE = 64 * 1024;
// Room for blanks and the digits of MAX_FRAME before the separator.
constexpr std::size_t MAX_HEADER = 32;

std::string errno_text() { return std::strerror(errno); }

// The text is taken from errno here, so call this before any cleanup such as close() that may
// change errno.
error system_error(const std::string& text) {
    error e(4, 2, 1, 2);
    e << text << errno_text();
    return e;
}

// The path must be shorter than sun_path because the copy includes the terminating zero: with
// Linux's 108 bytes the longest usable path has 107 characters.
sockaddr_un socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        error e(4, 2, 1, 2);
        e << "BackendProtocol: socket path too long: " << path;
        throw e;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

using Clock = WebUiTransport::Clock;

// Adds one after the cast has cut off the fraction, so that poll does not wake just before the
// deadline and spin: 2.4 ms left gives 3. A deadline already reached gives 0.
int remaining_ms(Clock::time_point deadline, Clock::time_point now) {
    if (deadline <= now) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms) + 1;
}

// /tmp is everybody's: a file planted at the path must not keep web mode from starting.
void move_aside(const std::string& path) {
    // The error number is put back into errno because system_error reads its text from there.
    const std::string aside = fileops::move_aside(path, [](int err) {
        errno = err;
        return system_error("BackendProtocol: bind socket failed: ");
    });
    if (!aside.empty())
        Log::Line(1) << "Moved " << path << ", which was not a socket of this user, aside to " << aside << ".";
}

// Makes the socket path free: a stale socket of this user goes, anything else is moved aside.
void clear_socket_path(const std::string& path) {
    struct stat st {};
    // lstat judges a symbolic link itself, not its target, so a link to a socket is moved aside as
    // well. If lstat fails, the path counts as free and the bind that follows reports any real
    // trouble.
    if (::lstat(path.c_str(), &st) != 0) return;
    // The result of unlink is not checked: if the socket is still there, bind fails with
    // EADDRINUSE and openServerSocket goes another round.
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
        ::unlink(path.c_str());
    else
        move_aside(path);
}

}  // namespace

WebUiTransport::rep::~rep() = default;

// Works over an AF_UNIX socket. Built as a server it owns the listening socket and at most one
// client at a time; otherwise it only holds the path to which request() connects.
class WebUiTransport::tcp : public WebUiTransport::rep {
public:
    tcp(bool server, const std::string& p, WebUiTransport::Waiting w) : path(p), waiting(std::move(w)) {
        // Empty functions get defaults here so that the wait loop can call both without checking.
        if (!waiting.idleClock) waiting.idleClock = [] { return Clock::now(); };
        if (!waiting.onInterruption) waiting.onInterruption = [] { check_interruption(); };
        if (server) openServerSocket();
    }
    ~tcp() override;

    void waitCommand(int watched) override;
    std::string getCommand() override { return WebUiTransport::payload(buffer); }
    void sendAnswer(const std::string& answer) override;
    std::string request(const std::string& text) override;

private:
    void openServerSocket();
    void dropClient(const char* why);
    // Reads what the client sent; true when the frame is complete.
    bool readClient();
    void acceptClient();

    std::string path;
    WebUiTransport::Waiting waiting;
    // Stays -1 in an object that is not a server; waitCommand refuses to run then, and the
    // destructor leaves the socket path alone.
    int listening = -1;
    // Zero means that no client is connected, unlike listening, where -1 does.
    int client = 0;
    // Raw bytes of the current request, header included. They stay after sendAnswer until the next
    // waitCommand, so getCommand can be called repeatedly.
    std::string buffer;
    // Set once on accept and covers the whole request; pieces that arrive later do not extend it.
    Clock::time_point clientDeadline;
    // After a failed accept the listening socket rests until acceptRetry; the pause doubles while
    // accept keeps failing, and only the first failure of a series is logged.
    int acceptPauseMs = 0;
    Clock::time_point acceptRetry;
};

void WebUiTransport::tcp::openServerSocket() {
    client = 0;
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) {
        error e(4, 2, 1, 2);
        e << "BackendProtocol: create socket failed: " << errno_text();
        throw e;
    }
    const sockaddr_un address = socket_address(path);
    // The umask belongs to the whole process, so each way out from here on has to restore it.
    const mode_t previous = ::umask(077);
    // Builds the error first, while errno still belongs to the failed call, then undoes the umask
    // and the socket. It always throws, so callers need no return after it.
    const auto fail = [&](const char* text) {
        error e = system_error(text);
        ::umask(previous);
        ::close(listening);
        listening = -1;
        throw e;
    };
    // Each round ends with our socket at the path unless somebody keeps planting things there.
    for (int round = 0;; ++round) {
        // The destructor does not run when the constructor throws, so the umask and the descriptor
        // are put back here before the exception goes on.
        try {
            clear_socket_path(path);
        } catch (...) {
            ::umask(previous);
            ::close(listening);
            listening = -1;
            throw;
        }
        if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        // Only EADDRINUSE is worth another round: something appeared between clearing the path and
        // bind. Rounds 0 to 4 make five attempts.
        if (errno != EADDRINUSE || round == 4) fail("BackendProtocol: bind socket failed: ");
    }
    // Owner only before anybody can connect, whatever the umask did.
    if (::chmod(path.c_str(), 0600) != 0) fail("BackendProtocol: bind socket failed: ");
    if (::listen(listening, 2) != 0) fail("BackendProtocol: listen on socket failed: ");
    ::umask(previous);
}

// Only a server removes the path; a client object going away must leave the back end's socket in
// place.
WebUiTransport::tcp::~tcp() {
    if (client > 0) ::close(client);
    if (listening >= 0) {
        if (::close(listening) != 0) Log::Line(0) << "ERROR: close WebUiTransport socket: " << errno_text();
        ::unlink(path.c_str());
    }
}

// Needs a connected client. Clearing the buffer keeps a partial request from being joined to the
// next client's, and client = 0 makes waitCommand watch the listening socket again.
void WebUiTransport::tcp::dropClient(const char* why) {
    Log::Line(1) << "WARNING: web interface client dropped: " << why;
    ::close(client);
    client = 0;
    buffer.clear();
}

// Reads until the frame is complete or the non-blocking descriptor has nothing more. False means
// either that more must come or that the client was dropped; waitCommand tells the two apart by
// client.
bool WebUiTransport::tcp::readClient() {
    char piece[READ_PIECE];
    for (;;) {
        const ssize_t n = ::read(client, piece, sizeof piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
            Log::Line(0) << "ERROR: read xml_command to buf: " << errno_text();
            dropClient("read failed");
            return false;
        }
        if (n == 0) {
            // The client ended its stream before its frame was whole: nothing more can come.
            dropClient("end of stream inside a request");
            return false;
        }
        buffer.append(piece, static_cast<std::size_t>(n));
        // Checked after each piece, so an oversized frame is dropped as soon as its header shows
        // it and the buffer cannot grow without bound.
        switch (WebUiTransport::frameState(buffer)) {
            case FRAME_COMPLETE:
                return true;
            case FRAME_INVALID:
                dropClient("malformed or oversized request frame");
                return false;
            default:
                break;
        }
    }
}

// Takes at most one connection and may return with none. The descriptor must be non-blocking:
// readClient reads until EAGAIN, and sendAnswer needs EAGAIN to apply its time limit.
void WebUiTransport::tcp::acceptClient() {
    const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        // The call was interrupted or the connection vanished. Nothing is short, so the loop may
        // poll again without a pause.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return;
        // Out of descriptors or memory: the pending connection keeps the socket readable, so the
        // wait would turn at full speed and log on every turn without a pause.
        if (acceptPauseMs == 0) {
            Log::Line(0) << "ERROR: in accept webui client: " << errno_text();
            acceptPauseMs = std::max(1, WebUiTransport::limits.acceptBackoffMs);
        } else {
            // With acceptBackoffMs at 100 and acceptBackoffMaxMs at 1000 the pauses would be 100,
            // 200, 400, 800 and then 1000 ms. The lower bound of 1 matters because 0 stands for no
            // pause.
            acceptPauseMs = std::min(acceptPauseMs * 2, std::max(1, WebUiTransport::limits.acceptBackoffMaxMs));
        }
        acceptRetry = Clock::now() + std::chrono::milliseconds(acceptPauseMs);
        return;
    }
    if (acceptPauseMs != 0) {
        Log::Line(1) << "WARNING: accepting web interface clients again";
        acceptPauseMs = 0;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, and only uid 0 is let in. peer starts zeroed, which
    // would read as root, so the result of getsockopt must be tested too.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != 0) {
        Log::Line(0) << "ERROR: web interface client refused: not root (uid " << peer.uid << ", pid " << peer.pid
                     << ")";
        ::close(fd);
        return;
    }
    client = fd;
    buffer.clear();
    clientDeadline = Clock::now() + std::chrono::milliseconds(WebUiTransport::limits.clientMs);
}

// Returns only with a complete request in the buffer. Otherwise it leaves by exception: timeout
// when idle too long, watched_ready when extra has input, an error when poll fails, or whatever
// onInterruption throws. Idle time runs on waiting.idleClock, the client and accept deadlines on
// Clock.
void WebUiTransport::tcp::waitCommand(int extra) {
    if (listening < 0) throw INTERNAL_ERROR;
    // A client whose request is not whole yet keeps its place: the last wait was ended by a stop or
    // by the watched descriptor just after taking it on, and it is still sending.
    if (client > 0 && WebUiTransport::frameState(buffer) == FRAME_COMPLETE) {
        ::close(client);
        // The previous request was handed out but never answered; closing its connection makes
        // room for the next client.
        client = 0;
    }
    if (client <= 0) buffer.clear();
    const auto idleLimit = std::chrono::milliseconds(WebUiTransport::limits.idleMs);
    Clock::time_point idleDeadline = waiting.idleClock() + idleLimit;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point idleNow = waiting.idleClock();
        if (idleNow >= idleDeadline) throw WebUiTransport::timeout();
        // The slice bounds each poll so that the idle clock, which the caller may supply, is
        // looked at regularly: with 10 s left and sliceMs at 500, poll returns after at most 500
        // ms.
        int wait = std::min(remaining_ms(idleDeadline, idleNow), std::max(1, WebUiTransport::limits.sliceMs));
        // While a client is connected only it is watched: further connections wait in the backlog.
        // A listening socket that failed to accept rests for its pause.
        pollfd watched[3] = {{-1, POLLIN, 0}, {waiting.wakeFd, POLLIN, 0}, {extra, POLLIN, 0}};
        // poll skips entries with a negative descriptor. Slot 0 therefore stays out while
        // accepting rests, as do slots 1 and 2 when wakeFd or extra is negative.
        if (client > 0) {
            watched[0].fd = client;
            // Once the time is up the wait is 0, so poll still reports bytes that have already
            // arrived before the client is dropped below.
            wait = std::min(wait, remaining_ms(clientDeadline, now));
        } else if (acceptPauseMs != 0 && now < acceptRetry) {
            wait = std::min(wait, remaining_ms(acceptRetry, now));
        } else {
            watched[0].fd = listening;
        }
        const int ready = ::poll(watched, 3, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                waiting.onInterruption();
                continue;
            }
            error e(4, 1, 1, 2);
            e << "select: " << errno_text();
            throw e;
        }
        // The wake descriptor is emptied first, or the next poll would return at once. It must be
        // non-blocking, since the loop reads until nothing is left. If the handler returns, the
        // other results of this poll are still dealt with.
        if (watched[1].revents != 0) {
            char drained[64];
            while (::read(waiting.wakeFd, drained, sizeof drained) > 0) {
            }
            waiting.onInterruption();
        }
        if (ready == 0 || watched[0].revents == 0) {
            // A client that has something to read goes first: its request is not lost.
            if (watched[2].revents != 0) throw WebUiTransport::watched_ready();
            if (client > 0 && Clock::now() >= clientDeadline) dropClient("request not complete in time");
            continue;
        }
        // Activity on the listening or client socket restarts the idle time; wake-ups and the
        // extra descriptor do not.
        idleDeadline = waiting.idleClock() + idleLimit;
        if (client > 0) {
            if (readClient()) return;
        } else {
            acceptClient();
        }
    }
}

// Write failures are logged, not thrown, and the connection is closed in either case. That close
// is what tells request() that the answer has ended.
void WebUiTransport::tcp::sendAnswer(const std::string& answer) {
    if (client <= 0) {
        Log::Line(0) << "Warning: XML answer is already sent (try to send '" << answer << "'";
        return;
    }
    const std::string data = WebUiTransport::frame(answer);
    std::size_t done = 0;
    // One deadline for the whole answer, not for each portion.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WebUiTransport::limits.clientMs);
    while (done < data.size()) {
        // A client that went away must not end the installer with SIGPIPE.
        const ssize_t n = ::send(client, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A client that does not take its answer is dropped after the client limit.
            pollfd watched{client, POLLOUT, 0};
            const int wait = remaining_ms(deadline, Clock::now());
            // A poll that timed out also goes round again: send gets one more try, and if it still
            // would block, the remaining time is 0 and the loop ends.
            if (wait > 0 && ::poll(&watched, 1, wait) >= 0) continue;
            Log::Line(0) << "ERROR: write to xml_fd: answer not taken in time";
            break;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            Log::Line(1) << "WARNING: web interface client dropped before its answer: " << errno_text();
            break;
        }
        Log::Line(0) << "ERROR: write to xml_fd: " << errno_text();
        break;
    }
    if (::close(client) != 0) Log::Line(0) << "ERROR: close xml_fd: " << errno_text();
    client = 0;
}

// Uses only the path, so it works in a server object as well and leaves client and buffer
// untouched. The calls block, without a time limit of their own.
std::string WebUiTransport::tcp::request(const std::string& text) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw system_error("BackendProtocol: create socket failed: ");
    const auto fail = [fd](const char* what) {
        error e = system_error(what);
        ::close(fd);
        throw e;
    };
    const sockaddr_un address = socket_address(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("Can't connect to backend: ");
    const std::string data = WebUiTransport::frame(text);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("Can't write request portion: ");
        done += static_cast<std::size_t>(n);
    }
    // The answer has a buffer of its own: a back end in the same process keeps its request.
    std::string answer;
    char piece[READ_PIECE];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::cerr << "ERROR reading from socket: " << errno_text() << std::endl;
            break;
        }
        if (n == 0) break;
        answer.append(piece, static_cast<std::size_t>(n));
        // Leaves room for the longest payload plus its header, and keeps a peer that never stops
        // sending from filling memory.
        if (answer.size() > MAX_FRAME + MAX_HEADER) {
            ::close(fd);
            error e(4, 2, 1, 2);
            e << "Can't read answer: longer than " << MAX_FRAME << " bytes";
            throw e;
        }
    }
    // The back end closed the connection without answering, as dropClient does with a malformed
    // request.
    if (answer.empty()) {
        ::close(fd);
        throw INTERNAL_ERROR;
    }
    if (::close(fd) != 0) throw system_error("Can't close connection: ");
    return WebUiTransport::payload(answer);
}

// Expects optional blanks, digits, one separator byte and exactly that many payload bytes.
// "5\nhello" is complete (7 - 1 - 1 = 5 received), "5\nhell" is incomplete and "5\nhello!" is
// invalid. A lone "5" is incomplete, since it may yet become "52".
WebUiTransport::FrameState WebUiTransport::frameState(const std::string& buffer) {
    std::size_t pos = 0;
    while (pos < buffer.size() && std::isspace(static_cast<unsigned char>(buffer[pos]))) ++pos;
    if (pos == buffer.size()) return pos > MAX_HEADER ? FRAME_INVALID : FRAME_INCOMPLETE;
    const std::size_t digits = pos;
    std::size_t length = 0;
    while (pos < buffer.size() && buffer[pos] >= '0' && buffer[pos] <= '9') {
        length = length * 10 + static_cast<std::size_t>(buffer[pos] - '0');
        // Tested after each digit, so a long run of digits is refused before length can overflow.
        if (length > MAX_FRAME) return FRAME_INVALID;
        ++pos;
    }
    if (pos == digits) return FRAME_INVALID;
    if (pos > MAX_HEADER) return FRAME_INVALID;
    // The length is complete only once a byte follows it; that byte is the separator.
    if (pos == buffer.size()) return FRAME_INCOMPLETE;
    // Cannot go below zero: pos is inside the buffer here, and the 1 is the separator.
    const std::size_t received = buffer.size() - pos - 1;
    if (received < length) return FRAME_INCOMPLETE;
    return received == length ? FRAME_COMPLETE : FRAME_INVALID;
}

// Cuts off the header without checking the length, so the frame must already be complete. Digits
// in the payload survive because only one separator is skipped: "2\n42" gives "42". An empty
// buffer gives an empty string.
std::string WebUiTransport::payload(const std::string& buffer) {
    std::size_t pos = 0;
    while (pos < buffer.size() && std::isspace(static_cast<unsigned char>(buffer[pos]))) ++pos;
    while (pos < buffer.size() && buffer[pos] >= '0' && buffer[pos] <= '9') ++pos;
    if (pos < buffer.size()) ++pos;
    return buffer.substr(pos);
}

// The length counts bytes, not characters, as frameState does: "hello" becomes "5\nhello".
std::string WebUiTransport::frame(const std::string& payload) {
    return std::to_string(payload.size()) + "\n" + payload;
}

WebUiTransport::WebUiTransport(int mode) : WebUiTransport(mode, SOCKET_PATH, Waiting()) {}

WebUiTransport::WebUiTransport(int mode, Waiting waiting) : WebUiTransport(mode, SOCKET_PATH, std::move(waiting)) {}

WebUiTransport::WebUiTransport(int mode, const std::string& path) : WebUiTransport(mode, path, Waiting()) {}

// Mode 1 makes a server, any other value a client. Only the object that creates the representation
// decides: mode, path and waiting of later ones are ignored while it lives. If creation throws,
// users stays unchanged.
WebUiTransport::WebUiTransport(int mode, const std::string& path, Waiting waiting) {
    if (!representation) representation = new tcp(mode == 1, path, std::move(waiting));
    ++users;
}

WebUiTransport::~WebUiTransport() {
    if (--users > 0) return;
    delete representation;
    // Reset so that the next constructor builds a new representation.
    representation = nullptr;
}

void WebUiTransport::waitCommand(int watched) {
    if (!representation) throw INTERNAL_ERROR;
    representation->waitCommand(watched);
}

std::string WebUiTransport::getCommand() {
    if (!representation) throw INTERNAL_ERROR;
    return representation->getCommand();
}

namespace {
// The peer would refuse the frame; the caller answers with an error instead.
void refuse_oversize(const std::string& text) {
    // A text of exactly MAX_FRAME bytes passes, matching frameState. The check comes before
    // anything is written, so the client is still connected for an error answer.
    if (text.size() <= WebUiTransport::MAX_FRAME) return;
    error e(3, 1, 1, 3);
    e << "answer of " << text.size() << " bytes is longer than the limit of " << WebUiTransport::MAX_FRAME << " bytes";
    throw e;
}
}  // namespace

// The document must not be null. Stream printing leaves out indentation and line breaks, which
// keeps the frame small.
void WebUiTransport::sendAnswer(TiXmlDocument* document) {
    if (!representation) throw INTERNAL_ERROR;
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->Accept(&printer);
    const std::string text = printer.Str();
    refuse_oversize(text);
    // Printed a second time only for a debug log that takes it.
    const TiXmlElement* root = document->RootElement();
    if (root && Log::writes(3)) {
        TiXmlPrinter rootPrinter;
        rootPrinter.SetStreamPrinting();
        root->Accept(&rootPrinter);
        Log::Line(3) << "answer sent: " << rootPrinter.Str();
    }
    representation->sendAnswer(text);
}

void WebUiTransport::sendAnswer(const std::string& answer) {
    if (!representation) throw INTERNAL_ERROR;
    refuse_oversize(answer);
    representation->sendAnswer(answer);
}

std::string WebUiTransport::request(const std::string& text) {
    if (!representation) throw INTERNAL_ERROR;
    return representation->request(text);
}
