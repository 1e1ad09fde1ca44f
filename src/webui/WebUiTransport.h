// The local socket between the web-server process and the installing process: one framed request
// per connection (decimal length, a line feed, the XML text) and one framed answer back. The back
// end listens and answers; the web-server process connects for each request.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class TiXmlDocument;

class WebUiTransport {
public:
    // No activity on the back end's socket for the idle limit.
    struct timeout {};
    // The descriptor given to waitCommand became readable before a request was complete.
    struct watched_ready {};

    class rep {
    public:
        virtual ~rep();
        virtual void waitCommand(int watched) = 0;
        virtual std::string getCommand() = 0;
        virtual void sendAnswer(const std::string& answer) = 0;
        virtual std::string request(const std::string& text) = 0;
    };
    class tcp;

    static const char* const SOCKET_PATH;
    // Frames longer than this are refused on both sides.
    static constexpr std::size_t MAX_FRAME = 16u * 1024u * 1024u;

    // How long the back end waits, in milliseconds: for any activity before it gives up (the time-out),
    // and for one client to complete its request or take its answer before it is dropped. The idle
    // time is looked at least every sliceMs; a failing accept is retried after a pause that doubles
    // from acceptBackoffMs up to acceptBackoffMaxMs.
    struct Limits {
        int idleMs = 30 * 60 * 1000;
        int clientMs = 30 * 1000;
        int sliceMs = 60 * 1000;
        int acceptBackoffMs = 10;
        int acceptBackoffMaxMs = 1000;
    };
    static Limits limits;
    using Clock = std::chrono::steady_clock;

    // What the back end's wait is told of the world beyond its socket. The idle time is measured on
    // idleClock (empty: the steady clock). A wait that a signal interrupts, or that is woken through
    // wakeFd (a descriptor that a signal handler writes to, -1 for none), calls onInterruption, which
    // raises to end the wait (empty: the run state's interruption check).
    struct Waiting {
        std::function<Clock::time_point()> idleClock;
        std::function<void()> onInterruption;
        int wakeFd = -1;
    };

    // Mode 1 makes the process-wide representation the back end's (it listens at once); any other
    // mode makes a client one. A later handle shares the first one's representation.
    explicit WebUiTransport(int mode);
    // The waiting values are the first handle's, as its representation is.
    WebUiTransport(int mode, Waiting waiting);
    // The same at another socket path.
    WebUiTransport(int mode, const std::string& path);
    WebUiTransport(int mode, const std::string& path, Waiting waiting);
    ~WebUiTransport();
    WebUiTransport(const WebUiTransport&) = delete;
    WebUiTransport& operator=(const WebUiTransport&) = delete;

    // Waits for the next complete request. A descriptor other than -1 is watched beside the socket:
    // when it becomes readable the wait raises watched_ready, and a later wait goes on.
    void waitCommand(int watched = -1);
    std::string getCommand();
    // Sends the document as the answer of the current connection and closes it. An answer longer
    // than MAX_FRAME is refused with an error before anything is sent; the connection stays open
    // for another answer.
    void sendAnswer(TiXmlDocument* document);
    void sendAnswer(const std::string& answer);
    // Client side: one request, its answer's payload.
    std::string request(const std::string& text);

    enum FrameState { FRAME_INCOMPLETE, FRAME_COMPLETE, FRAME_INVALID };
    // Whether the bytes are one whole frame, the start of one, or never one (not a length, a length
    // beyond MAX_FRAME, or more bytes than the length announced).
    static FrameState frameState(const std::string& buffer);
    // The payload of a frame: everything after the length and its one separator byte.
    static std::string payload(const std::string& buffer);
    // The frame of a payload.
    static std::string frame(const std::string& payload);

private:
    static rep* representation;
    static int users;
};
