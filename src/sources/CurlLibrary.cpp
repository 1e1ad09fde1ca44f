// The libcurl calls of the downloaders, with the library opened on the first of them. Linked
// normally, libcurl and the two dozen libraries it needs (TLS, Kerberos, LDAP, SSH, ...) would
// be loaded and relocated at every start, also by the many runs that download nothing: that
// alone took longer than a whole dpkg-query run. The calls keep libcurl's own names and
// signatures, so the downloaders use the ordinary header.
#define CURL_DISABLE_TYPECHECK 1
#include "sources/CurlLibrary.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

// libcurl's own signatures put an enum before the "...". Its type is int-sized, so the default
// promotions leave it as it is and va_start reads the arguments after it correctly.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

const char* const CURL_LIBRARY = "libcurl.so.4";

struct CurlCalls {
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    bool loaded = false;
    // The library the loader could not load: libcurl itself or one that it needs (libssl, say).
    std::string missing = CURL_LIBRARY;
};

// The file name that the loader's message begins with ("libssl.so.3: cannot open shared object
// file: ..." or "/usr/lib/.../libssl.so.3: file too short").
std::string failed_library(const char* message) {
    if (message == nullptr) return CURL_LIBRARY;
    std::string name(message);
    name = name.substr(0, name.find(':'));
    const std::string::size_type slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return name.empty() ? std::string(CURL_LIBRARY) : name;
}

// The package that brings a library libcurl needs; for any other, libcurl's own package, whose
// installation brings its dependencies along.
const char* package_of(const std::string& library) {
    if (library == "libssl.so.3" || library == "libcrypto.so.3") return "libssl3";
    return "libcurl4";
}

template <class Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Opened once and kept until the process ends; every call is null when the library is missing.
const CurlCalls& curl_calls() {
    static CurlCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = ::dlopen(CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            calls.missing = failed_library(::dlerror());
            return;
        }
        CurlCalls found;
        found.loaded = bind(library, "curl_easy_init", found.easyInit) &&
                       bind(library, "curl_easy_cleanup", found.easyCleanup) &&
                       bind(library, "curl_easy_setopt", found.easySetopt) &&
                       bind(library, "curl_easy_perform", found.easyPerform) &&
                       bind(library, "curl_easy_getinfo", found.easyGetinfo) &&
                       bind(library, "curl_easy_strerror", found.easyStrerror);
        if (found.loaded) calls = found;
    });
    return calls;
}

}  // namespace

extern "C" {

// Null without the library, as libcurl's own answer when it cannot make a handle: every caller
// reports that as its set-up failure.
CURL* curl_easy_init() {
    const CurlCalls& calls = curl_calls();
    return calls.loaded ? calls.easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    // A handle exists only when the library was loaded.
    if (handle) curl_calls().easyCleanup(handle);
}

// The one argument after the option is passed on as the type that the option's number range
// gives it, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlCalls& calls = curl_calls();
    if (!calls.loaded || !handle) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = calls.easySetopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = calls.easySetopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        result = calls.easySetopt(handle, option, va_arg(arguments, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = calls.easySetopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = calls.easySetopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    const CurlCalls& calls = curl_calls();
    if (!calls.loaded || !handle) return CURLE_FAILED_INIT;
    return calls.easyPerform(handle);
}

// Every information item is answered into a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlCalls& calls = curl_calls();
    if (!calls.loaded || !handle) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* answer = va_arg(arguments, void*);
    va_end(arguments);
    return calls.easyGetinfo(handle, info, answer);
}

const char* curl_easy_strerror(CURLcode code) {
    const CurlCalls& calls = curl_calls();
    if (calls.loaded) return calls.easyStrerror(code);
    static const std::string missing = std::string(CURL_LIBRARY) + " could not be loaded";
    return missing.c_str();
}

}  // extern "C"

void require_curl_library() {
    const CurlCalls& calls = curl_calls();
    if (!calls.loaded) throw missing_library(calls.missing.c_str(), package_of(calls.missing));
}
