// Owning and weak pointers to dependencies, each one word: the counts sit in the dependency itself
// (see Dependency), where a shared pointer would add a second word to every list entry and link,
// and a control block to every object. Copies may be made and dropped from more than one thread.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

class Dependency;

// Defined with Dependency.
void dependency_add_strong(const Dependency* dependency) noexcept;
void dependency_release_strong(const Dependency* dependency) noexcept;
void dependency_add_weak(const Dependency* dependency) noexcept;
void dependency_release_weak(const Dependency* dependency) noexcept;
// A strong reference more, unless the last one has gone.
bool dependency_try_add_strong(const Dependency* dependency) noexcept;
long dependency_strong_count(const Dependency* dependency) noexcept;

// Marks a reference already counted, which the new pointer takes over.
struct AdoptDependency {};

template <class T>
class DependencyPtrOf {
public:
    using element_type = T;

    DependencyPtrOf() noexcept = default;
    DependencyPtrOf(std::nullptr_t) noexcept {}
    // Owns a newly made dependency, or shares one already owned.
    explicit DependencyPtrOf(T* object) noexcept : object(object) {
        if (object) dependency_add_strong(object);
    }
    DependencyPtrOf(T* object, AdoptDependency) noexcept : object(object) {}
    DependencyPtrOf(const DependencyPtrOf& other) noexcept : DependencyPtrOf(other.object) {}
    DependencyPtrOf(DependencyPtrOf&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    DependencyPtrOf(const DependencyPtrOf<U>& other) noexcept : DependencyPtrOf(other.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    DependencyPtrOf(DependencyPtrOf<U>&& other) noexcept : object(other.release()) {}
    ~DependencyPtrOf() {
        if (object) dependency_release_strong(object);
    }

    // Taking the new reference before dropping the old keeps self-assignment safe.
    DependencyPtrOf& operator=(const DependencyPtrOf& other) noexcept {
        DependencyPtrOf(other).swap(*this);
        return *this;
    }
    DependencyPtrOf& operator=(DependencyPtrOf&& other) noexcept {
        DependencyPtrOf(std::move(other)).swap(*this);
        return *this;
    }
    template <class U>
    DependencyPtrOf& operator=(const DependencyPtrOf<U>& other) noexcept {
        DependencyPtrOf(other).swap(*this);
        return *this;
    }
    template <class U>
    DependencyPtrOf& operator=(DependencyPtrOf<U>&& other) noexcept {
        DependencyPtrOf(std::move(other)).swap(*this);
        return *this;
    }
    DependencyPtrOf& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset() noexcept { DependencyPtrOf().swap(*this); }
    void reset(T* other) noexcept { DependencyPtrOf(other).swap(*this); }
    void swap(DependencyPtrOf& other) noexcept { std::swap(object, other.object); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }
    // The strong references, 0 for null.
    long use_count() const noexcept { return object ? dependency_strong_count(object) : 0; }

    // Hands the reference over to the caller.
    T* release() noexcept { return std::exchange(object, nullptr); }

private:
    T* object = nullptr;
};

using DependencyPtr = DependencyPtrOf<Dependency>;

template <class T, class U>
bool operator==(const DependencyPtrOf<T>& a, const DependencyPtrOf<U>& b) noexcept {
    return a.get() == b.get();
}
template <class T>
bool operator==(const DependencyPtrOf<T>& a, std::nullptr_t) noexcept {
    return !a;
}

// A new dependency of type T, owned by the pointer.
template <class T, class... Args>
DependencyPtrOf<T> make_dependency(Args&&... args) {
    return DependencyPtrOf<T>(new T(std::forward<Args>(args)...));
}

// Null when the dependency is not a T.
template <class T, class U>
DependencyPtrOf<T> dependency_cast(const DependencyPtrOf<U>& from) noexcept {
    return DependencyPtrOf<T>(dynamic_cast<T*>(from.get()));
}

template <class T, class U>
DependencyPtrOf<T> static_dependency_cast(const DependencyPtrOf<U>& from) noexcept {
    return DependencyPtrOf<T>(static_cast<T*>(from.get()));
}

// A resolver link: reads as null once the last strong reference to its dependency has gone.
class DependencyLink {
public:
    DependencyLink() noexcept = default;
    DependencyLink(const DependencyPtr& target) noexcept : object(target.get()) {
        if (object) dependency_add_weak(object);
    }
    DependencyLink(const DependencyLink& other) noexcept : object(other.object) {
        if (object) dependency_add_weak(object);
    }
    DependencyLink(DependencyLink&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ~DependencyLink() {
        if (object) dependency_release_weak(object);
    }
    DependencyLink& operator=(DependencyLink other) noexcept {
        std::swap(object, other.object);
        return *this;
    }

    DependencyPtr lock() const noexcept {
        if (object && dependency_try_add_strong(object)) return DependencyPtr(object, AdoptDependency());
        return DependencyPtr();
    }
    bool expired() const noexcept { return use_count() == 0; }
    long use_count() const noexcept { return object ? dependency_strong_count(object) : 0; }

private:
    Dependency* object = nullptr;
};
