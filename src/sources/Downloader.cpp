#include "sources/Downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "sources/CurlLibrary.h"
#include "sources/TransferLimits.h"

namespace {

const Messages& messages() {
    static Messages msgs;
    return msgs;
}

std::string message(const char* key) { return messages().getMessage(key); }

template <class... Args>
std::string message(const char* key, const Args&... args) {
    boost::format f(messages().getMessage(key));
    (f % ... % args);
    return f.str();
}

// Shared by every downloader; transfers never overlap (see the class comment of Downloader).
Downloader::Proxy& current_proxy() {
    static Downloader::Proxy proxy;
    return proxy;
}

char error_text_buffer[CURL_ERROR_SIZE];

// libcurl hands the callback its own offset type; the downloader's counters take the low 32 bits.
int xferinfo(void* downloader, curl_off_t total, curl_off_t received, curl_off_t uploadTotal, curl_off_t uploaded) {
    return CurlDownloader::onProgress(downloader, total, received, uploadTotal, uploaded);
}

// Response codes after which another attempt cannot succeed.
bool is_final_http_code(long code) { return code == 401 || code == 402 || code == 403 || code == 404 || code == 418; }

// Failures of reaching the server that another attempt cannot change: a name that does not
// resolve, a refused connection, a protocol the server does not speak.
bool is_final_connect_failure(CURLcode result) {
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return true;
        default:
            return false;
    }
}

bool starts_with_ci(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

int wait_before_retry(unsigned int retriesMade) {
    if (retriesMade == 0) return 3;
    if (retriesMade == 1) return 7;
    return 15;
}

// strerror fills a buffer that every thread shares; the description table is read-only.
std::string errno_text(int number) {
    const char* text = ::strerrordesc_np(number);
    return text ? text : "Unknown error";
}

// Whatever stands at the path is removed and the file made anew, so that a link planted there
// (the name of a temporary download is predictable) is never followed.
std::FILE* open_replacing(const std::string& path, const char* mode) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return nullptr;
    const int access = std::strchr(mode, '+') ? O_RDWR : O_WRONLY;
    const int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return file;
}

bool is_file_url(const std::string& url) { return starts_with_ci(url, "file:"); }

}  // namespace

http_error::http_error(const std::string& u, int c) : error(1, 2, 1, 2), url(u), code(c) {}

// ---------------------------------------------------------------------------------------------

Downloader* Downloader::create(const std::string& target, const std::string& path) {
    return new CurlDownloader(target, path);
}

Downloader::Downloader(const std::string& t, const std::string& p)
    : target(t), path(p), attempts(std::make_shared<Counter>()), bytes(std::make_shared<Counter>()) {
    attempts->total = static_cast<unsigned int>(OptionValues::instance().downloadRetryCount);
    std::string::size_type slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash);
    if (directory.empty()) return;
    try {
        fileops::create_directory(directory);
    } catch (error& e) {
        e.append(4, 1, 1, 2) << message("err_download_mkdir", directory);
        throw;
    }
}

Downloader::~Downloader() = default;

void Downloader::addMirror(const std::string& url) {
    std::string mirror = url;
    if (mirror.empty() || mirror.back() != '/') mirror += '/';
    mirrors.push_back(mirror);
}

void Downloader::setAuth(const std::string& u, const std::string& p) {
    user = u;
    password = p;
}

void Downloader::setProxy(const std::string& host, int port) {
    current_proxy().host = host;
    current_proxy().port = port;
}

void Downloader::setProxyAuth(const std::string& u, const std::string& p) {
    current_proxy().user = u;
    current_proxy().password = p;
}

const Downloader::Proxy& Downloader::getProxy() { return current_proxy(); }

// ---------------------------------------------------------------------------------------------

FileHandle::FileHandle(const std::string& p, const char* mode) : path(p), writing(std::strchr(mode, 'w') != nullptr) {
    file = writing ? open_replacing(path, mode) : std::fopen(path.c_str(), mode);
    if (!file) {
        const std::string text = errno_text(errno);
        error e(4, 1, 1, 2);
        e << message(writing ? "err_filewrite1" : "err_fileread1", path, text);
        throw e;
    }
}

FileHandle::~FileHandle() {
    if (file) std::fclose(file);
}

void FileHandle::close() {
    if (!file) return;
    std::FILE* f = file;
    file = nullptr;
    if (std::fclose(f) != 0) {
        const std::string text = errno_text(errno);
        error e(4, 1, 1, 2);
        e << message(writing ? "err_filewrite2" : "err_fileread2", path, text);
        throw e;
    }
}

// ---------------------------------------------------------------------------------------------

CurlDownloader::CurlDownloader(const std::string& t, const std::string& p) : Downloader(t, p) {
    // A handle is missing for want of the library itself most of all: that is said by name.
    require_curl_library();
    handle = curl_easy_init();
    if (!handle) {
        error e(4, 1, 1, 2);
        e << message("err_curl_init");
        throw e;
    }
    state = STATE_READY;
}

CurlDownloader::~CurlDownloader() {
    if (handle) curl_easy_cleanup(handle);
}

int CurlDownloader::setOptions(std::FILE* file, const std::string& url) {
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_WRITEDATA, file);
    set(CURLOPT_ERRORBUFFER, error_text_buffer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFOFUNCTION, &xferinfo);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 1L);
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_CONNECTTIMEOUT, transfer_limits().connectSeconds);
    // Neither the source nor a server redirecting elsewhere may pick another protocol.
    set(CURLOPT_PROTOCOLS_STR, is_file_url(url) ? transfer_protocols::LOCAL_SOURCE : transfer_protocols::SOURCE);
    set(CURLOPT_REDIR_PROTOCOLS_STR, transfer_protocols::SOURCE);
    // A stalled server would otherwise hold the locked run for good.
    set(CURLOPT_LOW_SPEED_LIMIT, transfer_limits().lowSpeedBytes);
    set(CURLOPT_LOW_SPEED_TIME, transfer_limits().lowSpeedSeconds);
    if (!user.empty()) {
        // libcurl copies the text, so it need not outlive the call.
        const std::string credentials = user + ":" + password;
        set(CURLOPT_USERPWD, credentials.c_str());
        set(CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_ANY));
    }
    const Proxy& proxy = current_proxy();
    if (rc != CURLE_OK || proxy.host.empty()) return rc;
    set(CURLOPT_PROXY, proxy.host.c_str());
    set(CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
    if (!proxy.user.empty()) {
        const std::string credentials = proxy.user + ":" + proxy.password;
        set(CURLOPT_PROXYUSERPWD, credentials.c_str());
    }
    return rc;
}

int CurlDownloader::onProgress(void* downloader, long long total, long long received, long long, long long) {
    auto* self = static_cast<CurlDownloader*>(downloader);
    const auto total32 = static_cast<unsigned int>(total);
    const auto received32 = static_cast<unsigned int>(received);
    Counter& counter = *self->bytes;
    counter.value = received32;
    // More than announced: the total is no longer known, and the counter stays in its range.
    counter.total = (total32 != 0 && received32 > total32) ? 0 : total32;
    try {
        counter.notify(false);
    } catch (...) {
        // Nothing may travel through libcurl: abort and let save() raise it.
        if (!self->callbackFailure) self->callbackFailure = std::current_exception();
        return 1;
    }
    return take_interruption_request() ? 1 : 0;
}

void CurlDownloader::save() {
    if (state != STATE_READY) return;
    if (mirrors.empty()) {
        error e(3, 1, 1, 3);
        e << message("err_srcs_empty");
        throw e;
    }
    const std::string url = mirrors.front() + path;
    Log::Line(3) << "CurlDownloader: save url '" << url << "' to file '" << target << "'";

    FileHandle out(target, "wb");
    if (setOptions(out.file, url) != CURLE_OK) {
        error e(3, 1, 1, 3);
        e << message("err_curl_setup");
        throw e;
    }

    bool codeRead = false;
    bool codeReadFailed = false;
    bool unreachable = false;
    std::string explanation;
    long responseCode = 0;
    std::string curlText;
    for (;;) {
        onProgress(this, 0, 0, 0, 0);
        error_text_buffer[0] = '\0';
        const CURLcode result = curl_easy_perform(handle);
        if (callbackFailure) {
            state = STATE_FAILED;
            std::rethrow_exception(callbackFailure);
        }
        check_interruption();
        if (result == CURLE_OK) {
            state = STATE_DONE;
            out.close();
            return;
        }
        state = STATE_FAILED;
        if (result == CURLE_WRITE_ERROR) {
            error e(4, 1, 1, 2);
            e << message("err_no_space2");
            throw e;
        }
        curlText = error_text_buffer[0] != '\0' ? error_text_buffer : curl_easy_strerror(result);

        if (url.compare(0, 4, "http") == 0) {
            codeRead = true;
            responseCode = 0;
            codeReadFailed = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode) != CURLE_OK;
            if (!codeReadFailed && is_final_http_code(responseCode)) break;
        }
        // Whether the server said anything at all in this attempt (FTP has its replies' codes).
        long replyCode = 0;
        curl_off_t received = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &replyCode);
        curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
        const bool answered = replyCode != 0 || received > 0;
        if (is_final_connect_failure(result)) {
            unreachable = !answered;
            // A TLS handshake with a server that answers in plain text fails as garbage.
            if (result == CURLE_SSL_CONNECT_ERROR && starts_with_ci(url, "https:"))
                explanation = message("err_source_tls_plain", mirrors.front());
            break;
        }
        if (result == CURLE_OPERATION_TIMEDOUT && !answered) {
            // A server that accepts and never answers will not answer the next attempt either.
            curl_off_t connected = 0;
            curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
            const long limit = connected == 0 ? transfer_limits().connectSeconds : transfer_limits().lowSpeedSeconds;
            unreachable = true;
            explanation = message("err_source_silent", mirrors.front(), limit);
            break;
        }
        if (attempts->total != 0 && attempts->value == attempts->total) {
            attempts->text = curlText;
            attempts->notify(false);
            break;
        }

        for (int left = wait_before_retry(attempts->value); left > 0; --left) {
            attempts->text = message("download_retry", curlText, left);
            attempts->notify(false);
            transfer_limits().wait(1);
        }

        // The next attempt starts from an empty file: a shorter answer must leave no stale tail.
        // Bytes of the failed attempt that cannot be flushed could land in the new file later.
        const bool flushed = std::fflush(out.file) == 0;
        std::rewind(out.file);
        if (!flushed || ::ftruncate(::fileno(out.file), 0) != 0) {
            const std::string text = errno_text(errno);
            error e(4, 1, 1, 2);
            e << message("err_filewrite2", target, text);
            throw e;
        }
        curl_easy_setopt(handle, CURLOPT_RESUME_FROM, 0L);
        bytes->value = 0;
        bytes->total = 0;
        bytes->notify(false);
        attempts->value += 1;
        attempts->text.clear();
        attempts->notify(false);
    }

    const std::string text = message("err_pkg_dwnld", url, curlText);
    if (codeRead && codeReadFailed) {
        error e(4, 1, 1, 2);
        e << text;
        throw e;
    }
    http_error e(url, static_cast<int>(responseCode));
    e.unreachable = unreachable;
    e << text;
    // What the failure means for the source is read first.
    if (!explanation.empty()) e.appendLine() << explanation;
    throw e;
}
