// Transfer of one file from a mirror into a local target file: the abstract downloader with the
// process-wide proxy, its libcurl implementation with retries, and the error of a failed download.
#pragma once

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/OptionValues.h"
#include "common/ProgressValue.h"
#include "common/error.h"

// A download that failed for good: the full URL and the HTTP response code (0 without one).
class http_error : public error {
public:
    http_error(const std::string& url, int code);

    std::string url;
    int code = 0;
    // The server could not be reached or never answered: no other file of the same source can
    // come through either.
    bool unreachable = false;
};

class Downloader {
public:
    // Proxy host (empty for none), port, user (empty for no authentication) and password.
    using Proxy = ProxySettings;
    using Counter = ProgressValue<unsigned int>;

    // A libcurl downloader of the relative path into the target file; owned by the caller.
    static Downloader* create(const std::string& target, const std::string& path);

    Downloader(const std::string& target, const std::string& path);
    virtual ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void addMirror(const std::string& url);
    void setAuth(const std::string& user, const std::string& password);
    // Returns only when the target holds the complete file; a downloader transfers at most once.
    virtual void save() = 0;

    // Apply to every transfer whose options are set afterwards.
    static void setProxy(const std::string& host, int port);
    static void setProxyAuth(const std::string& user, const std::string& password);
    static const Proxy& getProxy();

    std::string target;
    std::string path;
    std::vector<std::string> mirrors;
    std::string user;
    std::string password;
    std::shared_ptr<Counter> attempts;  // retries made out of the allowed count; text: retry status
    std::shared_ptr<Counter> bytes;     // bytes of the current attempt out of those announced
};

// The open target of a download; close() reports a failed close, the destructor closes quietly.
class FileHandle {
public:
    FileHandle(const std::string& path, const char* mode);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    void close();

    std::FILE* file = nullptr;
    std::string path;
    bool writing = false;
};

typedef void CURL;

class CurlDownloader : public Downloader {
public:
    enum { STATE_CREATED = 0, STATE_READY = 1, STATE_DONE = 2, STATE_FAILED = 3 };

    CurlDownloader(const std::string& target, const std::string& path);
    ~CurlDownloader() override;

    void save() override;
    // 0, or the libcurl result of the first option that could not be set.
    int setOptions(std::FILE* file, const std::string& url);
    // The libcurl progress callback; non-zero aborts the transfer.
    static int onProgress(void* downloader, long long total, long long received, long long uploadTotal,
                          long long uploaded);

    int state = STATE_CREATED;
    CURL* handle = nullptr;

private:
    // A failure of an observer inside the libcurl callback waits here until the transfer returns.
    std::exception_ptr callbackFailure;
};
