// A shared library opened on the first call into it rather than at every start of the program,
// for the libraries that most runs never call (OpenSSL, PAM). The forwarding files that define
// the library's functions under their own names use it.
#pragma once

#include <mutex>

class LazyLibrary {
public:
    // soname: the name dlopen is given, e.g. "libcrypto.so.3"; package: the Debian package that
    // brings it, e.g. "libssl3", for the user who has to install it.
    constexpr LazyLibrary(const char* soname, const char* package) : soname(soname), package(package) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The function of that name, looked up as the dynamic linker would bind it for a program
    // linked with the library: first in the objects already in the global scope (a preloaded
    // wrapper, or the library linked by another part of the program), then in the library itself,
    // which is opened on the first look-up. Null when neither has it.
    void* find(const char* name);

    const char* name() const { return soname; }

    const char* packageName() const { return package; }
    // Whether the library can be had: opens it when that was not tried yet.
    bool available();

private:
    void open();

    const char* soname;
    const char* package;
    std::once_flag once;
    void* handle = nullptr;
};

// Defines the function `name` of the header in scope, forwarding its arguments to the library's
// own function; `failure` is returned when the library or the function cannot be had.
#define LAZY_FORWARD(library, failure, result, name, parameters, arguments)                  \
    result name parameters {                                                                 \
        static const auto real = reinterpret_cast<decltype(&::name)>((library).find(#name)); \
        if (!real) return failure;                                                           \
        return real arguments;                                                               \
    }

// The same for a function that returns nothing: without the library it does nothing, which is
// right for the release and clean-up calls, whose objects can only come from the library.
#define LAZY_FORWARD_VOID(library, name, parameters, arguments)                              \
    void name parameters {                                                                   \
        static const auto real = reinterpret_cast<decltype(&::name)>((library).find(#name)); \
        if (real) real arguments;                                                            \
    }
