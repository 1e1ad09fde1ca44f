// Server-side includes: <!--#include/exec/call/if/elif/else/endif --> carried out while an
// HTML document is sent, nested up to six files deep.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "webui/httpd/connection.h"
#include "webui/httpd/ssi.h"

// Answers a request with an HTML document whose include, condition, function and command tags are
// carried out as its bytes go out. start_ssi writes the reply's head, hangs an ssi_state on the
// connection and installs io_ssi on its local stream; from then on each ssi_read fills the
// caller's buffer from the file on top of a stack of open files. run_directive acts on a finished
// tag: it may push a file, suppress text, or leave its level in state 2 or 3, so that the next
// read first goes on with that output. ssi_close releases whatever is still open.
extern char** environ;

namespace httpd {

// The highest index into the levels, not their number: the requested document is level 0, so 5
// allows five includes within each other.
constexpr int kMaxSsiLevel = 5;
constexpr size_t kTagMax = 512;

struct ssi_include {
    int state = 0;  // 0 text, 1 collecting a tag, 2 copying a command's output, 3 running a function
    int cond = 0;   // 1: the text of this level is suppressed
    FILE* fp = nullptr;
    std::string path;  // the document, for exec and relative includes
    // The characters of the tag so far, which are not yet sent; in state 3 the function's name and
    // input instead.
    std::string tag;
    int pipe_fd = -1;
    pid_t pid = -1;
};

// Made by start_ssi and owned by the connection until ssi_close deletes it.
struct ssi_state {
    connection* conn = nullptr;
    // Index of the file being read; the levels above it hold no open file.
    int level = 0;
    std::string base;  // includes stay below it
    ssi_include levels[kMaxSsiLevel + 1];
};

namespace {

void close_pipe(ssi_include& inc) {
    // The read end goes first: a command still writing then fails on the broken pipe, where
    // waitpid would otherwise wait for a child stuck on a full one. Both fields end at -1, so a
    // second call does nothing.
    if (inc.pipe_fd != -1) ::close(inc.pipe_fd);
    inc.pipe_fd = -1;
    if (inc.pid > 0) ::waitpid(inc.pid, nullptr, 0);
    inc.pid = -1;
}

// The command's output, as much as fits; at its end the level goes back to text.
size_t read_pipe(ssi_include& inc, char* out, size_t len) {
    size_t n = 0;
    while (n < len) {
        const ssize_t got = ::read(inc.pipe_fd, out + n, len - n);
        if (got < 0 && errno == EINTR) continue;
        // The end of the output and a read error are treated alike: the child is reaped and the
        // document goes on.
        if (got <= 0) {
            close_pipe(inc);
            inc.state = 0;
            break;
        }
        n += static_cast<size_t>(got);
    }
    return n;
}

// Runs the command through the shell with the process's environment less its secrets.
bool spawn_command(const std::string& command, ssi_include& inc) {
    // The list borrows the strings of environ. It is built before the fork, as is the argument
    // list, so that the child allocates nothing between fork and execve.
    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view var(*e);
        if (var.starts_with("WEB_SECRET=") || var.starts_with("QZ_WEB_UI_SESSION_ID=")) continue;
        envp.push_back(*e);
    }
    envp.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps both ends out of the programs started; the copy that dup2 makes as
    // descriptor 1 does not inherit the flag and stays open for the command.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    std::string cmd = command;
    char sh[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {sh, dash_c, cmd.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == -1) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(fds[1], 1);
        // The command reads an empty input instead of sharing the server's own.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null != -1) ::dup2(null, 0);
        ::execve(sh, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    inc.pipe_fd = fds[0];
    inc.pid = pid;
    return true;
}

// The directive's argument: the tag less "<!--#name", its blanks, the final "--" and blanks.
std::string ssi_argument(const std::string& tag) {
    // The closing '>' is not part of the tag here, so the last two characters are the "--". From
    // <!--#exec "date" -- this leaves "date" with its quotes; a directive without an argument
    // gives an empty string.
    std::string t = tag.substr(0, tag.size() - 2);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    size_t i = 0;
    while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return t.substr(i);
}

// Calls the SSI function named by the text's first word; gives its request flags.
unsigned call_function(connection* c, const std::string& text, char* out, size_t len, size_t* produced) {
    // "list a b" calls list with the input "a b". Without a blank the function gets a null input,
    // not an empty one.
    const size_t blank = text.find(' ');
    const std::string name = text.substr(0, blank);
    const std::string input = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    for (const ssi_function& f : c->ctx->ssi_functions) {
        if (f.name != name) continue;
        shttpd_request arg{};
        arg.conn = c;
        arg.user_data = f.user_data;
        // Points into a local string, so it holds for the length of the call and no longer.
        arg.in = blank == std::string::npos ? nullptr : input.c_str();
        arg.in_len = static_cast<int>(input.size());
        arg.out = out;
        arg.out_len = static_cast<int>(len);
        try {
            f.callback(&arg);
        } catch (...) {
            log_error(2, c, "ssi: function %s failed", name.c_str());
            // Reported as the end of output, so that a #call does not stay in state 3 and run the
            // failing function again on the next read.
            return SHTTPD_END_OF_OUTPUT;
        }
        if (produced != nullptr)
            *produced = arg.out_written < 0 ? 0 : std::min<size_t>(static_cast<size_t>(arg.out_written), len);
        return arg.flags;
    }
    return SHTTPD_END_OF_OUTPUT;
}

void do_include(ssi_state* st, const std::string& tag) {
    connection* c = st->conn;
    ssi_include& inc = st->levels[st->level];
    if (inc.cond == 1) return;
    if (st->level == kMaxSsiLevel) {
        log_error(2, c, "ssi: #include: maximum nested level reached");
        return;
    }
    // 13 is the length of "<!--#include "; run_directive has checked that the tag is longer than
    // that.
    const std::string_view rest = std::string_view(tag).substr(13);
    std::string prefix;
    size_t start;
    if (rest.starts_with("\"")) {
        start = 1;
    } else if (rest.starts_with("file=\"")) {
        start = 6;
        // Relative to the directory of the request's URI, in nested files too: for /docs/a.html
        // the name is put after "/docs/".
        prefix = st->base + "/" + c->uri.substr(0, c->uri.find_last_of('/') + 1);
    } else if (rest.starts_with("virtual=\"")) {
        start = 9;
        prefix = st->base + "/";
    } else {
        log_error(2, c, "ssi: bad #include: [%.*s]", static_cast<int>(tag.size()), tag.c_str());
        return;
    }
    const size_t end = rest.find('"', start);
    if (end == std::string_view::npos) {
        log_error(2, c, "ssi: bad #include: [%.*s]", static_cast<int>(tag.size()), tag.c_str());
        return;
    }
    char name[4096];
    url_decode(rest.data() + start, static_cast<int>(end - start), name, sizeof name);
    const std::string path = prefix + name;
    // Checked on the decoded path, so that "%2e%2e" counts as the ".." it stands for.
    if (!resolved_inside(st->base, path)) {
        log_error(2, c, "ssi: #include: %s is outside the document root", path.c_str());
        return;
    }
    FILE* fp = std::fopen(path.c_str(), "r");
    if (fp == nullptr) {
        log_error(2, c, "ssi: fopen(%s): %s", path.c_str(), std::strerror(errno));
        return;
    }
    ::fcntl(fileno(fp), F_SETFD, FD_CLOEXEC);
    // The level rises once the file is open; after any failure above, the including document
    // simply goes on behind the tag.
    ssi_include& next = st->levels[++st->level];
    // The slot may have served an earlier include, whose unfinished condition or tag must not
    // carry over.
    next = ssi_include{};
    next.fp = fp;
    next.path = path;
}

size_t ssi_exec(ssi_state* st, const std::string& tag, char* out, size_t len) {
    connection* c = st->conn;
    ssi_include& inc = st->levels[st->level];
    if (inc.cond == 1) return 0;
    const std::string arg = ssi_argument(tag);
    const size_t close = arg.size() > 1 ? arg.find('"', 1) : std::string::npos;
    if (arg.empty() || arg[0] != '"' || close == std::string::npos) {
        log_error(2, c, "ssi: bad exec(%s)", arg.c_str());
        return 0;
    }
    // Commands run only for documents below the configured document root.
    const char* root = opt(c->ctx, OPT_ROOT);
    // Judged by the file that holds the directive, which may be an included one. Without a
    // configured root no command runs.
    if (root == nullptr || !resolved_inside(root, inc.path)) {
        log_error(2, c, "ssi: exec(%s) refused outside the document root", arg.c_str());
        return 0;
    }
    char command[512];
    // The text between the quotes: for "date" the closing quote is at 5, which gives 4 characters.
    if (url_decode(arg.data() + 1, static_cast<int>(close - 1), command, sizeof command) == 0) {
        log_error(2, c, "ssi: cannot url_decode: exec(%s)", arg.c_str());
        return 0;
    }
    if (!spawn_command(command, inc)) {
        log_error(2, c, "ssi: popen(%s)", command);
        return 0;
    }
    // Set before the first read, because read_pipe puts the state back to 0 if the command's
    // output ends within this buffer.
    inc.state = 2;
    return read_pipe(inc, out, len);
}

// Returns the bytes put into out. The caller has already reset the level to plain text, so a state
// set here lasts beyond the call.
size_t run_directive(ssi_state* st, const std::string& tag, char* out, size_t len) {
    connection* c = st->conn;
    ssi_include& inc = st->levels[st->level];
    const std::string_view body = tag.size() > 5 ? std::string_view(tag).substr(5) : std::string_view();
    const auto is = [&](std::string_view name) { return tag.size() > 5 + name.size() && body.starts_with(name); };
    if (is("include ")) {
        do_include(st, tag);
        return 0;
    }
    if (is("if ")) {
        inc.cond = (call_function(c, ssi_argument(tag), nullptr, 0, nullptr) & SHTTPD_SSI_EVAL_TRUE) != 0 ? 0 : 1;
        return 0;
    }
    if (is("elif ")) {
        if (inc.cond == 1 && (call_function(c, ssi_argument(tag), nullptr, 0, nullptr) & SHTTPD_SSI_EVAL_TRUE) != 0)
            inc.cond = 0;
        else
            inc.cond = 1;
        return 0;
    }
    if (is("else")) {
        inc.cond = !inc.cond;
        return 0;
    }
    if (is("endif")) {
        inc.cond = 0;
        return 0;
    }
    if (is("call ")) {
        if (inc.cond == 1) return 0;
        // Kept because ssi_read calls the function again with the same text on later reads until
        // it reports the end of its output.
        inc.tag = ssi_argument(tag);
        inc.state = 3;
        size_t produced = 0;
        if ((call_function(c, inc.tag, out, len, &produced) & SHTTPD_END_OF_OUTPUT) != 0) inc.state = 0;
        return produced;
    }
    if (is("exec ")) return ssi_exec(st, tag, out, len);
    // Not a directive: the tag goes out as written, its '>' included.
    if (inc.cond == 1) return 0;
    const std::string written = tag + ">";
    // The whole tag fits: ssi_read goes on only while there is room for the collected tag and one
    // more character.
    const size_t n = std::min(written.size(), len);
    std::memcpy(out, written.data(), n);
    return n;
}

long ssi_read(stream* s, void* buf, size_t len) {
    connection* c = s->conn;
    ssi_state* st = c->ssi;
    if (st == nullptr) return 0;
    char* out = static_cast<char*>(buf);
    size_t n = 0;
    s->flags &= ~FLAG_DONT_CLOSE;
    // Nothing produced is the end of the document only when level 0 has been read to its end.
    s->flags |= FLAG_DONT_CLOSE;
    {
        ssi_include& inc = st->levels[st->level];
        if (inc.state == 2) n += read_pipe(inc, out, len);
        if (inc.state == 3) {
            size_t produced = 0;
            if ((call_function(c, inc.tag, out + n, len - n, &produced) & SHTTPD_END_OF_OUTPUT) != 0) {
                inc.state = 0;
                inc.tag.clear();
            }
            n += produced;
        }
        // The function has more to give, so the file must not be read on yet; its next output
        // belongs before the text that follows the tag.
        if (inc.state != 0 && inc.state != 1) return static_cast<long>(n);
    }
    for (;;) {
        // Taken anew on each pass, since an include or the end of a file changes the level.
        ssi_include& inc = st->levels[st->level];
        // Keeps room to send the collected tag as text. With len 100 and n 60, a tag of 38
        // characters is read on and one of 39 waits in its level for the next read.
        if (inc.state == 2 || inc.state == 3 || n + inc.tag.size() + 1 >= len) break;
        const int ch = std::fgetc(inc.fp);
        if (ch == EOF) {
            if (st->level == 0) {
                s->flags &= ~FLAG_DONT_CLOSE;
                break;
            }
            // The including file goes on right behind its tag; the null pointer keeps ssi_close
            // from closing this one again.
            std::fclose(inc.fp);
            inc.fp = nullptr;
            --st->level;
            continue;
        }
        if (inc.state == 0) {
            if (ch == '<') {
                inc.tag = "<";
                inc.state = 1;
            } else if (inc.cond == 0) {
                out[n++] = static_cast<char>(ch);
            }
            continue;
        }
        // Collecting a tag: it cannot grow past its buffer.
        if (inc.tag.size() >= kTagMax - 2) {
            if (inc.cond == 0) {
                std::memcpy(out + n, inc.tag.data(), inc.tag.size());
                n += inc.tag.size();
            }
            inc.tag.clear();
            inc.state = 0;
            // The character is read again as text, where a '<' can start a new tag.
            std::ungetc(ch, inc.fp);
            continue;
        }
        if (ch == '>' && inc.tag.size() >= 2 && inc.tag.compare(inc.tag.size() - 2, 2, "--") == 0) {
            inc.state = 0;
            // A copy, with the level's own tag cleared first, because run_directive may store a
            // function's text there.
            const std::string tag = inc.tag;
            inc.tag.clear();
            n += run_directive(st, tag, out + n, len - n);
            continue;
        }
        inc.tag += static_cast<char>(ch);
        // The first five characters must spell "<!--#". For "<p" the second one differs, so both
        // go out at once as text.
        if (inc.tag.size() <= 5 && std::string_view("<!--#").substr(0, inc.tag.size()) != inc.tag) {
            if (inc.cond == 0) {
                std::memcpy(out + n, inc.tag.data(), inc.tag.size());
                n += inc.tag.size();
            }
            inc.tag.clear();
            inc.state = 0;
        }
    }
    return static_cast<long>(n);
}

}  // namespace

const channel_class io_ssi = {"ssi", ssi_read, nullptr, ssi_close};

// Frees the files and commands of every level, also when the reply is cut short in the middle of
// an include. A second call finds no state and returns.
void ssi_close(stream* s) {
    connection* c = s->conn;
    ssi_state* st = c->ssi;
    if (st == nullptr) return;
    for (ssi_include& inc : st->levels) {
        if (inc.fp != nullptr) std::fclose(inc.fp);
        inc.fp = nullptr;
        close_pipe(inc);
    }
    delete st;
    c->ssi = nullptr;
}

// Takes over fd: each way out closes it or leaves it to the FILE that ssi_close closes.
void start_ssi(connection* c, int fd, const std::string& path, const std::string& base) {
    io_buffer& io = c->loc.io;
    if (!io.reserve(64 * 1024)) {
        ::close(fd);
        send_error_reply(c, 500, "Cannot allocate SSI descriptor");
        return;
    }
    io.clear();
    const std::string now = format_http_date(current_time);
    const int n = std::snprintf(io.buf, io.size,
                                "HTTP/1.1 200 OK\r\nDate: %s\r\nContent-Type: text/html\r\n%sConnection: close\r\n\r\n",
                                now.c_str(), security_headers(c, true).c_str());
    io.head = static_cast<size_t>(n);
    c->status = 200;
    // The length is not known before the directives have run, so the end of the connection marks
    // the end of the document.
    c->must_close = true;
    if (c->head_only) {
        ::close(fd);
        stream_close(&c->loc);
        return;
    }
    FILE* fp = ::fdopen(fd, "r");
    auto* st = new (std::nothrow) ssi_state;
    if (fp == nullptr || st == nullptr) {
        // Once fdopen has succeeded the descriptor belongs to the FILE, and closing both would
        // close it twice.
        if (fp != nullptr)
            std::fclose(fp);
        else
            ::close(fd);
        delete st;
        send_error_reply(c, 500, "Cannot allocate SSI descriptor");
        return;
    }
    st->conn = c;
    st->base = base;
    st->levels[0].fp = fp;
    st->levels[0].path = path;
    c->ssi = st;
    c->loc.cls = &io_ssi;
    c->loc.flags |= FLAG_R | FLAG_ALWAYS_READY;
}

}  // namespace httpd
