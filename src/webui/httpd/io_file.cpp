// Requests no page claims: files with conditional and partial replies, directories through index
// files or a listing, uploads by PUT, removal by DELETE, and hand-over to CGI and SSI.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"
#include "webui/httpd/ssi.h"

namespace httpd {

namespace {

constexpr size_t kFileBuffer = 64 * 1024;
// The free space dir_read wants before it fetches another entry. A row may still turn out longer,
// and then waits in chan.pending.
constexpr size_t kListingRow = 4608;

long file_read(stream* s, void* buf, size_t len) { return ::read(s->chan.fd, buf, len); }

void file_close(stream* s) {
    if (s->chan.fd != -1) ::close(s->chan.fd);
    s->chan.fd = -1;
}

// Ends an upload: the reply states what was stored, or that storing failed.
void finish_put(connection* c, bool failed) {
    // Must come before stream_close, after which the descriptor is gone. An upload whose file
    // cannot be examined counts as failed.
    struct stat st {};
    const bool stat_ok = ::fstat(c->loc.chan.fd, &st) == 0;
    stream_close(&c->loc);
    if (failed || !stat_ok) {
        // Part of the body may still be on its way, and on a kept connection it would be read as
        // the next request.
        c->must_close = true;
        send_error_reply(c, 500, "PUT Error");
        return;
    }
    io_buffer& io = c->loc.io;
    if (!io.reserve(kFileBuffer)) return;
    io.clear();
    const int n = std::snprintf(io.buf, io.size, "HTTP/1.1 %d %s\r\nContent-Length: 0\r\n%sConnection: close\r\n\r\n",
                                c->status, status_reason(c->status), security_headers(c, true).c_str());
    io.head = static_cast<size_t>(n);
}

// Returns the bytes written, or -1 with EAGAIN. The latter also reports the end of the upload: by
// then finish_put has closed the stream and put the reply into its buffer, so the caller must take
// it as "nothing more now" and not as an error.
long file_write(stream* s, const void* buf, size_t len) {
    connection* c = s->conn;
    const ssize_t n = ::write(s->chan.fd, buf, len);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return -1;
    if (n <= 0) {
        finish_put(c, true);
        errno = EAGAIN;
        return -1;
    }
    // Count what reached the file; the whole body is in when the counts meet.
    const bool all_in = c->rem.io.total >= c->rem.content_len && static_cast<size_t>(n) == c->rem.io.data_len();
    // io.total counts what has arrived, not what is stored, so both conditions are needed. With
    // 1000 of 1000 bytes received and 300 still buffered, a write of 300 ends the upload, while
    // one of 200 leaves 100 for the next call.
    if (all_in) {
        // The caller sees -1 and will not remove these bytes from the buffer, so it is done here.
        c->rem.io.inc_tail(static_cast<size_t>(n));
        finish_put(c, false);
        errno = EAGAIN;
        return -1;
    }
    return n;
}

// Builds one table row. dir must end in a slash, as the name is appended directly. An entry that
// stat cannot reach, such as a dangling link, is still listed, with "?" for size and date.
std::string listing_row(connection* c, const std::string& dir, const std::string& name) {
    const std::string full = dir + name;
    struct stat st {};
    char size[64] = "?";
    char modified[64] = "?";
    bool is_dir = false;
    if (::stat(full.c_str(), &st) == 0) {
        is_dir = S_ISDIR(st.st_mode);
        // Sizes below 1024 are given in bytes, those below 1 MiB in k with the started one counted
        // (5000 gives 4 + 1 = "5k"), larger ones in M with one decimal (1500000 gives "1.4M").
        if (is_dir)
            std::snprintf(size, sizeof size, "%s", "&lt;DIR&gt;");
        else if (st.st_size < 1024)
            std::snprintf(size, sizeof size, "%lu", static_cast<unsigned long>(st.st_size));
        else if (st.st_size < 1048576)
            std::snprintf(size, sizeof size, "%luk", static_cast<unsigned long>(st.st_size / 1024 + 1));
        else
            std::snprintf(size, sizeof size, "%.1fM", static_cast<double>(st.st_size) / 1048576.0);
        tm local{};
        ::localtime_r(&st.st_mtime, &local);
        std::strftime(modified, sizeof modified, "%d-%b-%Y %H:%M", &local);
    }
    // Names come from the disk: the link is URL-encoded, the text HTML-escaped.
    const std::string slash = is_dir ? "/" : "";
    return "<tr><td><a href=\"" + html_escape(url_encode_path(c->uri + name)) + slash + "\">" + html_escape(name) +
           slash + "</a></td><td>&nbsp;" + modified + "</td><td>&nbsp;&nbsp;" + size + "</td></tr>\n";
}

// Fills buf with whole rows and returns their length. A row that does not fit stays in
// chan.pending for the next call, because readdir has already moved past its entry. The end of the
// directory is told by FLAG_CLOSED, which may come together with the last rows.
long dir_read(stream* s, void* buf, size_t len) {
    connection* c = s->conn;
    char* out = static_cast<char*>(buf);
    size_t used = 0;
    std::string& pending = s->chan.pending;
    // A waiting row is tried however little room there is; a new entry is read only with
    // kListingRow bytes free.
    while (len - used >= kListingRow || !pending.empty()) {
        if (pending.empty()) {
            dirent* entry = ::readdir(s->chan.dirp);
            if (entry == nullptr) {
                s->flags |= FLAG_CLOSED;
                break;
            }
            const std::string name = entry->d_name;
            // ".." is not skipped and serves as the link upward.
            if (name == "." || name == ".htpasswd") continue;
            pending = listing_row(c, s->chan.path, name);
        }
        if (pending.size() > len - used) {
            // With rows already in buf, this one waits for the next, emptier buffer. Only a row
            // that fails to fit into an empty one is dropped.
            if (used > 0) break;
            pending.clear();  // a row larger than the whole buffer is left out
            continue;
        }
        std::memcpy(out + used, pending.data(), pending.size());
        used += pending.size();
        pending.clear();
    }
    // No row was placed, yet the directory is not finished: a plain 0 would look like its end.
    if (used == 0 && (s->flags & FLAG_CLOSED) == 0) {
        errno = EAGAIN;
        return -1;
    }
    return static_cast<long>(used);
}

void dir_close(stream* s) {
    if (s->chan.dirp != nullptr) ::closedir(s->chan.dirp);
    s->chan.dirp = nullptr;
    s->chan.path.clear();
}

// Writes the headers and the top of the table into the buffer, then hands the open directory to
// the stream, whose dir_read adds the rows. The length is not known beforehand, so there is no
// Content-Length and the closing of the connection marks the end. Until chan.dirp is set, each way
// out must close dirp itself.
void send_directory_listing(connection* c, const std::string& path) {
    DIR* dirp = ::opendir(path.c_str());
    if (dirp == nullptr || !c->loc.io.reserve(kFileBuffer)) {
        if (dirp != nullptr) ::closedir(dirp);
        send_error_reply(c, 500, "Cannot open directory");
        return;
    }
    // The URI comes from the client and appears twice in the page.
    const std::string title = html_escape(c->uri);
    io_buffer& io = c->loc.io;
    io.clear();
    const int n = std::snprintf(
        io.buf, io.size,
        "HTTP/1.1 200 OK\r\nConnection: close\r\n%sContent-Type: text/html; "
        "charset=utf-8\r\n\r\n<html><head><title>Index "
        "of %s</title><style>th {text-align: left;}</style></head><body><h1>Index of %s</h1><pre><table "
        "cellpadding=\"0\"><tr><th>Name</th><th>Modified</th><th>Size</th></tr><tr><td colspan=\"3\"><hr></td></tr>",
        security_headers(c, true).c_str(), title.c_str(), title.c_str());
    // snprintf returns the length it needed, which may exceed the buffer; head must not pass what
    // was really written.
    io.head = static_cast<size_t>(std::min(n, static_cast<int>(io.size) - 1));
    c->rem.io.clear();
    c->status = 200;
    c->must_close = true;
    // The stream does not own the directory yet, so its close function would not reach dirp.
    if (c->head_only) {
        ::closedir(dirp);
        stream_close(&c->loc);
        return;
    }
    c->loc.chan.dirp = dirp;
    // listing_row joins this and the entry's name without a separator.
    c->loc.chan.path = path.back() == '/' ? path : path + "/";
    c->loc.cls = &io_dir;
    c->loc.flags |= FLAG_R | FLAG_ALWAYS_READY;
}

// Takes over fd: the error paths close it, and otherwise it ends up in chan.fd for file_close. st
// must describe the same file, since the length, the dates and the tag are taken from it.
void send_file(connection* c, int fd, const struct stat& st) {
    if (c->mime_type.empty()) c->mime_type = mime_type_for(c->ctx, c->uri);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // For an empty file size - 1 would wrap round to the largest number.
    uint64_t first = 0, last = size == 0 ? 0 : size - 1;
    const int range = parse_range(c->ch.range.view(), size, &first, &last);
    // A negative result is a range that cannot be served, 0 means the whole file, and a positive
    // one a part from first to last.
    if (range < 0) {
        ::close(fd);
        char extra[96];
        std::snprintf(extra, sizeof extra, "Content-Range: bytes */%llu\r\n", static_cast<unsigned long long>(size));
        send_server_error(c, 416, "Range Not Satisfiable", extra);
        return;
    }
    uint64_t length = size;
    int status = 200;
    char extra[128] = "";
    if (range > 0) {
        // file_read continues from the descriptor's position, so the part has to be sought before
        // the stream starts.
        if (::lseek(fd, static_cast<off_t>(first), SEEK_SET) == -1) {
            ::close(fd);
            send_error_reply(c, 500, "Internal Error");
            return;
        }
        // Both ends are included: bytes 100-199 are 100 bytes.
        length = last - first + 1;
        status = 206;
        std::snprintf(extra, sizeof extra, "Content-Range: bytes %llu-%llu/%llu\r\n",
                      static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                      static_cast<unsigned long long>(size));
    }
    if (!c->loc.io.reserve(kFileBuffer)) {
        ::close(fd);
        send_error_reply(c, 500, "Internal Error");
        return;
    }
    io_buffer& io = c->loc.io;
    io.clear();
    const std::string now = format_http_date(current_time);
    const std::string modified = format_http_date(st.st_mtime);
    const std::string security = security_headers(c, false);
    // The tag joins the modification time and the size in hexadecimal, so a file of 4096 bytes has
    // a tag ending in ".1000". A change of either gives a new tag.
    const int n = std::snprintf(io.buf, io.size,
                                "HTTP/1.1 %d %s\r\nDate: %s\r\nLast-Modified: %s\r\nEtag: \"%lx.%lx\"\r\nContent-Type: "
                                "%s\r\nContent-Length: %llu\r\nAccept-Ranges: bytes\r\n%s%s\r\n",
                                status, status == 206 ? "Partial Content" : "OK", now.c_str(), modified.c_str(),
                                static_cast<unsigned long>(st.st_mtime), static_cast<unsigned long>(st.st_size),
                                c->mime_type.c_str(), static_cast<unsigned long long>(length), extra, security.c_str());
    io.head = static_cast<size_t>(std::min(n, static_cast<int>(io.size) - 1));
    io.total = 0;  // counts body bytes from here on
    c->status = status;
    c->length_known = true;
    // Descriptor and class are set before the close below, so that the stream's own close function
    // can release the file.
    c->loc.chan.fd = fd;
    c->loc.cls = &io_file;
    c->loc.content_len = length;
    c->loc.flags |= FLAG_R | FLAG_ALWAYS_READY;
    // The headers already state the full length. A HEAD request or an empty file has no body to
    // follow them.
    if (c->head_only || length == 0) stream_close(&c->loc);
}

// Creates the missing directories of a PUT path: 0 when the path names a directory (ending in
// '/'), 1 to go on with the file, -1 on failure.
int put_dir(const std::string& path) {
    // Starting at 2 passes over a leading "/" or "./". For "/srv/www/a/b.txt" the directories
    // "/srv", "/srv/www" and "/srv/www/a" are checked in turn, parents first, since mkdir makes
    // one level only.
    for (size_t i = 2; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string dir = path.substr(0, i);
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0755) != 0) return -1;
        if (i + 1 == path.size()) return 0;
    }
    return 1;
}

// Checks everything that can refuse the upload, then opens the file and leaves the body to
// file_write. The reply to a successful upload comes from finish_put once the body is in.
void handle_put(connection* c, const std::string& path, const std::string& base) {
    struct stat st {};
    // Decided before the open, which creates the file: 200 for one that is replaced, 201 for a new
    // one.
    c->status = ::stat(path.c_str(), &st) == 0 ? 200 : 201;
    if (c->ch.range.len > 0) {
        send_error_reply(c, 501, "PUT Range Not Implemented");
        return;
    }
    // Must precede put_dir, or directories could be created outside the root through a symbolic
    // link.
    if (!resolved_inside(base, path, true)) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    const int dir = put_dir(path);
    if (dir == 0) {
        send_error_reply(c, 200, "OK");
        return;
    }
    if (dir < 0) {
        send_error_reply(c, 500, "PUT Directory Error");
        return;
    }
    // file_write recognises the end of the body by its length alone.
    if (!c->ch.content_length_present) {
        send_error_reply(c, 411, "Length Required");
        return;
    }
    // Asked again because put_dir may have made directories: the path now resolves further down
    // than it did for the first check.
    if (!resolved_inside(base, path, true)) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    // O_TRUNC discards the old content at once, so all refusals have to come earlier. O_NOFOLLOW
    // makes the open fail when the last part of the path is a symbolic link, even a dangling one,
    // which resolved_inside judges only by its directory.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd == -1) {
        send_error_reply(c, 500, "PUT Error");
        return;
    }
    c->loc.chan.fd = fd;
    c->loc.cls = &io_file;
    c->loc.flags |= FLAG_W | FLAG_ALWAYS_READY;
    // With no body there is nothing to write, so file_write would not get to end the upload.
    if (c->ch.content_length == 0) finish_put(c, false);
}

}  // namespace

const channel_class io_file = {"file", file_read, file_write, file_close};
// A listing takes no input: its stream gets FLAG_R but not FLAG_W, so there is no write function.
const channel_class io_dir = {"dir", dir_read, nullptr, dir_close};

// Compares base and path after realpath has resolved links and ".." in both. With `parent` false
// the path itself must exist. An empty or unresolvable base lets nothing through.
bool resolved_inside(const std::string& base, const std::string& path, bool parent) {
    char real_base[PATH_MAX];
    if (base.empty() || ::realpath(base.c_str(), real_base) == nullptr) return false;
    std::string target = path;
    char real[PATH_MAX];
    // A path that does not exist yet is judged by the nearest directory above it that does.
    while (::realpath(target.c_str(), real) == nullptr) {
        if (!parent) return false;
        // The search starts before a trailing slash so that each round removes a whole name:
        // "/srv/www/a/b/" becomes "/srv/www/a". When only the file system root would be left, the
        // answer is no.
        const size_t slash = target.find_last_of('/', target.size() > 1 ? target.size() - 2 : 0);
        if (slash == std::string::npos || slash == 0) return false;
        target.resize(slash);
    }
    return path_inside(real_base, real);
}

// Decides in stages: uploads and removals leave early, then the path is settled (path info, index
// file), checked against the root, and served as CGI, SSI or a plain file. `path` and `st` change
// along the way and must go on describing the same file. Each way out has either written a reply
// or set up c->loc.
void handle_file_request(connection* c, std::string path, const std::string& base) {
    shttpd_ctx* ctx = c->ctx;
    if (path.empty()) {
        send_error_reply(c, 404, "Not Found");
        return;
    }
    // Matches anywhere in the path, so "/a/.htpasswd.old" is refused as well.
    if (path.find(".htpasswd") != std::string::npos) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    if (c->method == METHOD_PUT || c->method == METHOD_DELETE) {
        // Refused with 405 before this where no password file is set for them (method_allowed).
        if (!check_put_auth(c)) {
            request_digest_auth(c);
            return;
        }
        if (c->method == METHOD_PUT) {
            handle_put(c, path, base);
            return;
        }
        // The directory is checked, not the entry: remove() takes away a symbolic link itself,
        // wherever it points, so the place it lies in is what counts.
        if (!resolved_inside(base, path.substr(0, path.find_last_of('/') + 1), false)) {
            send_error_reply(c, 403, "Forbidden");
            return;
        }
        if (::remove(path.c_str()) != 0)
            send_error_reply(c, 500, "DELETE Error");
        else
            send_error_reply(c, 200, "OK");
        return;
    }

    struct stat st {};
    const size_t root_len = base.size();
    if (::stat(path.c_str(), &st) != 0) {
        // A file further up the path, with the rest as path info.
        bool found = false;
        // For "/srv/www/cgi/a.cgi/x/y" this tries "/srv/www/cgi/a.cgi/x", then finds the file
        // "/srv/www/cgi/a.cgi" and keeps "x/y" as path info; PATH_INFO gets its leading slash back
        // later. The bound ends the walk before it reaches the root directory.
        for (size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > root_len + 2;
             slash = path.find_last_of('/', slash - 1)) {
            const std::string prefix = path.substr(0, slash);
            if (::stat(prefix.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                c->has_path_info = true;
                c->path_info = path.substr(slash + 1);
                path = prefix;
                found = true;
                break;
            }
        }
        if (!found) {
            send_error_reply(c, 404, "Not Found");
            return;
        }
    } else if (S_ISDIR(st.st_mode)) {
        // Without the final slash a browser would resolve the page's relative links against the
        // directory above, and listing_row would join the URI and a name without a separator.
        if (path.back() != '/') {
            // The path is encoded so that no CR or LF can reach the header.
            const std::string extra = "Location: " + url_encode_path(c->uri) + "/\r\n";
            send_server_error(c, 301, "Moved Permanently", extra.c_str());
            return;
        }
        bool index_found = false;
        if (const char* index = opt(ctx, OPT_INDEX_FILES)) {
            // The first entry that exists wins, so the order of the option matters. The type is
            // taken from the entry because send_file would go by the URI, which names only the
            // directory.
            for (std::string_view entry : list_entries(index)) {
                const std::string candidate = path + std::string(entry);
                struct stat ist {};
                if (::stat(candidate.c_str(), &ist) == 0) {
                    path = candidate;
                    st = ist;
                    c->mime_type = mime_type_for(ctx, entry);
                    index_found = true;
                    break;
                }
            }
        }
        if (!index_found && !option_is_true(ctx->options[OPT_DIR_LIST])) {
            send_error_reply(c, 403, "Directory Listing Denied");
            return;
        }
        // Still a directory when no index file was found, or when the index entry is itself a
        // directory. The second case has not passed the listing option above, so it is asked here.
        if (S_ISDIR(st.st_mode)) {
            if (!option_is_true(ctx->options[OPT_DIR_LIST])) {
                send_error_reply(c, 403, "Directory listing denied");
            } else if (!resolved_inside(base, path)) {
                send_error_reply(c, 403, "Forbidden");
            } else {
                send_directory_listing(c, path);
            }
            return;
        }
    }

    // Symbolic links may point anywhere: what is served must lie below the root.
    if (!resolved_inside(base, path)) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    // CGI and SSI come before the date check below, since their output can change while the file's
    // date stays the same.
    if (has_extension(path, opt(ctx, OPT_CGI_EXT))) {
        if (c->method != METHOD_GET && c->method != METHOD_POST) {
            send_error_reply(c, 501, "Bad method ");
            return;
        }
        // On failure no stream was started, so the error reply can still be written.
        if (prepare_cgi_environment(c, path) != 0) send_error_reply(c, 500, "Cannot exec CGI");
        return;
    }
    if (has_extension(path, opt(ctx, OPT_SSI_EXT))) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd == -1) {
            send_error_reply(c, 500, "SSI open error");
            return;
        }
        start_ssi(c, fd, path, base);
        return;
    }
    // 0 stands for a request without the header. A copy exactly as old as the file is current,
    // hence >=.
    if (c->ch.if_modified_since != 0 && c->ch.if_modified_since >= st.st_mtime) {
        c->length_known = true;
        send_error_reply(c, 304, "Not Modified");
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1) {
        send_error_reply(c, 500, "Internal Error");
        return;
    }
    send_file(c, fd, st);
}

}  // namespace httpd
