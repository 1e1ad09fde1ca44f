// Pointers to the run's objects whose use while null is an orderly internal error instead of a
// crash: checked_pointer does not own its object, checked_autoclean_pointer does.
#pragma once

#include <exception>
#include <string>

#include "common/Log.h"
#include "common/error.h"

namespace checked_pointer_detail {

// The file name of the message is the one the support team knows from every report.
[[noreturn]] inline void throw_null(int line) {
    error e(3, 1, 0, 3);
    e << "Try of use NULL pointer: ../common/checked_pointer.h:" << line;
    throw e;
}

}  // namespace checked_pointer_detail

template <class T>
class checked_pointer {
public:
    checked_pointer(T* p = nullptr) : ptr(p) {}
    template <class U>
    checked_pointer(const checked_pointer<U>& other) : ptr(other.get()) {}

    T* operator->() const {
        if (!ptr) checked_pointer_detail::throw_null(__LINE__);
        return ptr;
    }
    T& operator*() const {
        if (!ptr) checked_pointer_detail::throw_null(__LINE__);
        return *ptr;
    }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr;
};

// Owns its object. reset() is the call that lets a failure of the object's destructor reach the
// caller; the holder's own destructor logs such a failure instead.
template <class T>
class checked_autoclean_pointer {
public:
    explicit checked_autoclean_pointer(T* p = nullptr) : ptr(p) {}
    checked_autoclean_pointer(const checked_autoclean_pointer&) = delete;
    checked_autoclean_pointer& operator=(const checked_autoclean_pointer&) = delete;

    ~checked_autoclean_pointer() {
        try {
            destroy();
        } catch (const error& e) {
            std::string text = e.getText();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            Log::Line(1) << "Error: " << text;
        } catch (const std::exception& e) {
            Log::Line(1) << "Error: " << e.what();
        } catch (...) {
            Log::Line(1) << "Error: unexpected exception while releasing an object";
        }
    }

    T* operator->() const {
        if (!ptr) checked_pointer_detail::throw_null(__LINE__);
        return ptr;
    }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    // Deletes the held object, then holds p. Resetting to the pointer already held keeps it.
    void reset(T* p) {
        if (p == ptr) return;
        try {
            destroy();
        } catch (...) {
            // The old object is gone either way; never keep a dangling pointer or lose p.
            ptr = p;
            throw;
        }
        ptr = p;
    }

private:
    // The holder is empty while the old object's destructor runs.
    void destroy() {
        // NOLINTNEXTLINE(bugprone-sizeof-expression): sizeof of an incomplete type does not compile
        static_assert(sizeof(T) > 0, "deleting an incomplete type skips its destructor");
        T* old = ptr;
        ptr = nullptr;
        delete old;
    }

    T* ptr;
};
