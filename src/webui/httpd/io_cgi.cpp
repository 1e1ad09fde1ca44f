// CGI/1.1 programs: the environment, the child on a socket pair, the request body passed on,
// and the status line made from the program's header block.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// The room for the status line comes out of this too: in a buffer of exactly this size a program's
// header block has 65536 - 512 = 65024 bytes before cgi_read gives up on it.
constexpr size_t kCgiBuffer = 64 * 1024;
// Room kept before the program's output for the status line and the server's headers.
constexpr size_t kStatusRoom = 512;
// Counts every variable with its terminating zero, and is also the size of the scratch buffer in
// addf.
constexpr size_t kEnvBytes = 4096;
constexpr size_t kEnvEntries = 62;

// Collects the child's variables within fixed limits. One that does not fit is left out whole,
// never cut short, and later, shorter ones may still get in. So the order of the calls decides
// what is lost when room runs out.
struct cgi_env_block {
    std::vector<std::string> vars;
    size_t len = 0;

    void add(const std::string& text) {
        // The test keeps len at 4094 or less, so the unsigned subtraction cannot wrap. An empty
        // block takes a text of up to 4093 characters.
        if (text.empty() || vars.size() >= kEnvEntries || text.size() + 1 > kEnvBytes - len - 2) return;
        vars.push_back(text);
        len += text.size() + 1;
    }
    void addf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[kEnvBytes];
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        // vsnprintf returns the length the text would have needed; 4096 or more means that buf
        // holds a cut text, which is dropped.
        if (n > 0 && static_cast<size_t>(n) < sizeof buf) add(buf);
    }
};

int client_port(const connection* c) {
    if (c->sa.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(c->sa).sin6_port);
    if (c->sa.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(c->sa).sin_port);
    return 0;
}

// Turns "X-Real-IP: 1" into HTTP_X_REAL_IP=1. A header with any other character in its name is
// skipped, so that "X_Real_IP" cannot pass for the one with dashes.
void add_http_headers(connection* c, cgi_env_block* env) {
    for_each_header(request_header_lines(c), [env](std::string_view n, std::string_view value) {
        if (value.empty()) return;
        std::string name = "HTTP_";
        for (char ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') return;
            name += ch == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        // A client's "Proxy:" header must not become the program's proxy setting, and the
        // credentials stay with the server.
        if (name == "HTTP_PROXY" || name == "HTTP_AUTHORIZATION") return;
        env->add(name + "=" + std::string(value));
    });
}

// Works in two phases. Until the header block is complete it books the bytes into s->io itself and
// returns 0, with FLAG_DONT_CLOSE telling this 0 from the end of the output; buf must therefore be
// the free space of s->io. After that it hands back what recv gave, and the flag stays cleared.
long cgi_read(stream* s, void* buf, size_t len) {
    connection* c = s->conn;
    s->flags &= ~FLAG_DONT_CLOSE;
    const long n = ::recv(s->chan.sock, buf, len, 0);
    if ((s->flags & FLAG_HEADERS_PARSED) != 0) return n;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return n;
    if (n <= 0) {
        send_error_reply(c, 500, "Error running CGI");
        return 0;
    }
    s->flags |= FLAG_DONT_CLOSE;
    io_buffer& io = s->io;
    io.head += static_cast<size_t>(n);
    io.tail = io.head;  // held back until the header block is complete
    const char* output = io.buf + kStatusRoom;
    const size_t output_len = io.head - kStatusRoom;
    const long block = header_block_length(output, output_len);
    // A block that is still incomplete when the buffer is full can never be completed, so it is
    // answered like a malformed one.
    if (block < 0 || (block == 0 && io.head == io.size)) {
        s->flags &= ~FLAG_DONT_CLOSE;
        log_error(2, c, "CGI script sent invalid headers: [%.*s]", static_cast<int>(std::min<size_t>(output_len, 512)),
                  output);
        send_error_reply(c, 500, "Bad headers sent");
        return 0;
    }
    if (block == 0) return 0;

    request_headers parsed;
    parse_known_headers(output, static_cast<size_t>(block), &parsed);
    // The program's own status wins. Without one, a Location header makes the reply a 302
    // redirect, and anything else is a 200.
    int status = static_cast<int>(parsed.status);
    if (status == 0 && parsed.location.len > 0) status = 302;
    if (status == 0) status = 200;
    if (status < 100 || status > 599) {
        s->flags &= ~FLAG_DONT_CLOSE;
        log_error(2, c, "CGI script sent a bad status: %lu", parsed.status);
        send_error_reply(c, 500, "Bad headers sent");
        return 0;
    }
    char line[kStatusRoom];
    const std::string security = security_headers(c, true, std::string_view(output, static_cast<size_t>(block)));
    const int line_len =
        std::snprintf(line, sizeof line, "HTTP/1.1 %03d %s\r\n%s", status, status_reason(status), security.c_str());
    // The line is laid directly before the output, which need not move: 40 bytes go to offset 472
    // and end at 512, where the program's headers begin.
    io.tail = kStatusRoom - static_cast<size_t>(line_len);
    std::memcpy(io.buf + io.tail, line, static_cast<size_t>(line_len));
    s->headers_len = static_cast<size_t>(block);
    s->flags |= FLAG_HEADERS_PARSED;
    // A length of 0 is ambiguous, so length_known records whether the program stated one.
    s->content_len = parsed.content_length_present ? parsed.content_length : 0;
    c->length_known = parsed.content_length_present;
    c->status = status;
    // Body bytes that came along with the headers are counted already: 1000 bytes of output with a
    // block of 200 make 800. If the program announced 800, the stream ends here without another
    // read.
    io.total = output_len - static_cast<size_t>(block);
    if (parsed.content_length_present && io.total >= parsed.content_length) stream_close(s);
    return 0;
}

// MSG_NOSIGNAL turns a write to a program that has gone into an EPIPE error; a SIGPIPE would by
// default end the whole server.
long cgi_write(stream* s, const void* buf, size_t len) { return ::send(s->chan.sock, buf, len, MSG_NOSIGNAL); }

// For this class chan.fd holds the child's process id, not a descriptor. The test for a positive
// id matters because waitpid takes 0 and -1 as "any child" of a group or of the process. WNOHANG
// keeps the server from waiting for a program that still runs.
void cgi_close(stream* s) {
    unwatch_stream(s);
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
    if (s->chan.fd > 0) ::waitpid(s->chan.fd, nullptr, WNOHANG);
    s->chan.fd = -1;
}

}  // namespace

const channel_class io_cgi = {"cgi", cgi_read, cgi_write, cgi_close};

// Returns 0 once the child is started and its socket belongs to c->loc, or -1 with both sockets
// closed and no reply written; the caller then sends the error.
int prepare_cgi_environment(connection* c, const std::string& path) {
    shttpd_ctx* ctx = c->ctx;
    // Indexed by c->method, so the order must follow the METHOD_ constants.
    static const char* const methods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};
    const char* root = opt(ctx, OPT_ROOT);
    const char* realm = opt(ctx, OPT_AUTH_REALM);
    // "/srv/www/cgi/a.cgi" gives the program "a.cgi" and the directory "/srv/www/cgi". For
    // "/a.cgi" the directory is "/", since chdir to an empty name would fail.
    const size_t slash = path.find_last_of('/');
    const std::string program = path.substr(slash + 1);
    const std::string dir = path.substr(0, slash == 0 ? 1 : slash);

    cgi_env_block env;
    env.add("GATEWAY_INTERFACE=CGI/1.1");
    env.add("SERVER_PROTOCOL=HTTP/1.1");
    env.add("REDIRECT_STATUS=200");
    env.addf("SERVER_PORT=%d", c->loc_port);
    env.addf("SERVER_NAME=%s", realm == nullptr ? "" : realm);
    env.addf("SERVER_ROOT=%s", root == nullptr ? "" : root);
    env.addf("DOCUMENT_ROOT=%s", root == nullptr ? "" : root);
    env.addf("REQUEST_METHOD=%s", methods[c->method]);
    env.addf("REMOTE_ADDR=%s", client_address(c).c_str());
    env.addf("REMOTE_PORT=%d", client_port(c));
    env.addf("REQUEST_URI=%s", c->uri.c_str());
    // With the root "/srv/www" the path "/srv/www/cgi/a.cgi" becomes the script name "/cgi/a.cgi".
    const size_t root_len = root == nullptr ? 0 : std::strlen(root);
    env.addf("SCRIPT_NAME=%s", path.size() > root_len ? path.c_str() + root_len : path.c_str());
    env.addf("SCRIPT_FILENAME=%s", program.c_str());
    env.addf("PATH_TRANSLATED=%s", path.c_str());
    if (c->ch.content_type.len > 0)
        env.addf("CONTENT_TYPE=%.*s", static_cast<int>(c->ch.content_type.len), c->ch.content_type.ptr);
    if (c->has_query) env.addf("QUERY_STRING=%s", c->query.c_str());
    if (c->has_path_info) env.addf("PATH_INFO=/%s", c->path_info.c_str());
    if (c->ch.content_length > 0)
        env.addf("CONTENT_LENGTH=%llu", static_cast<unsigned long long>(c->ch.content_length));
    // execve passes on only what is in env, so these three are all the child sees of the server's
    // own environment.
    for (const char* name : {"PATH", "LD_LIBRARY_PATH", "PERLLIB"})
        if (const char* value = std::getenv(name)) env.addf("%s=%s", name, value);
    if (c->authorized) {
        env.addf("REMOTE_USER=%s", c->user.c_str());
        env.add("AUTH_TYPE=Digest");
    }
    if (const char* extra = opt(ctx, OPT_CGI_ENV))
        for (std::string_view entry : list_entries(extra)) env.add(std::string(entry));
    // Added last, so that a client sending many headers fills what room is left and pushes out
    // none of the server's variables.
    add_http_headers(c, &env);

    // Reserved while failure can still be reported: start_cgi_stream does not look at the result
    // of its own reserve, which has nothing left to do after this one.
    if (!c->loc.io.reserve(kCgiBuffer)) return -1;
    int sp[2];
    if (make_socket_pair(sp) != 0) return -1;

    // Everything the child needs is made before the fork.
    std::vector<char*> envp;
    // The pointers lead into the strings of env.vars, so nothing may be added to env from here on.
    for (std::string& v : env.vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const char* interp = opt(ctx, OPT_CGI_INTERP);
    // Relative to the program's directory, which the child enters before execve.
    const std::string relative = "./" + program;
    std::vector<char*> argv;
    std::string interp_copy = interp == nullptr ? std::string() : std::string(interp);
    std::string program_copy = program;
    if (interp != nullptr) argv.push_back(interp_copy.data());
    argv.push_back(program_copy.data());
    argv.push_back(nullptr);
    const int error_fd = ctx->error_log != nullptr ? fileno(ctx->error_log) : -1;

    const pid_t pid = ::fork();
    if (pid == -1) {
        log_error(2, c, "redirect: fork: %s", std::strerror(errno));
        ::close(sp[0]);
        ::close(sp[1]);
        return -1;
    }
    // The child has only the thread that called fork, and a lock held by another thread would stay
    // locked in it. Up to execve it therefore makes plain system calls and allocates nothing.
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(1);
        // The program gets an ordinary blocking socket as its input and output.
        ::fcntl(sp[1], F_SETFL, ::fcntl(sp[1], F_GETFL) & ~O_NONBLOCK);
        ::dup2(sp[1], 0);
        ::dup2(sp[1], 1);
        ::close(sp[1]);
        if (error_fd != -1) ::dup2(error_fd, 2);
        if (interp != nullptr)
            ::execve(interp, argv.data(), envp.data());
        else
            ::execve(relative.c_str(), argv.data(), envp.data());
        // Reached only when execve failed. The message goes to the error log if there is one, and
        // _exit leaves without flushing stdio buffers copied from the parent.
        static const char failed[] = "redirect: exec failed\n";
        [[maybe_unused]] ssize_t ignored = ::write(2, failed, sizeof failed - 1);
        ::_exit(1);
    }
    ::close(sp[1]);
    // The parent's copy of sp[1] had to be closed first: recv reports the end of the output only
    // when no process holds that end any more.
    start_cgi_stream(c, sp[0], pid);
    return 0;
}

// Makes c->loc the program's stream; the process id goes into chan.fd, where cgi_close looks for
// it. Head and tail start at kStatusRoom, after clear() has zeroed them, so the buffer counts as
// empty while the room in front stays free. Only a POST has a body to pass on, hence FLAG_W.
void start_cgi_stream(connection* c, int sock, pid_t pid) {
    stream& loc = c->loc;
    loc.io.reserve(kCgiBuffer);
    loc.io.clear();
    loc.io.head = loc.io.tail = kStatusRoom;
    loc.chan.sock = sock;
    loc.chan.fd = pid;
    loc.cls = &io_cgi;
    loc.flags |= FLAG_R;
    if (c->method == METHOD_POST) loc.flags |= FLAG_W;
}

}  // namespace httpd
