// A dependency on a name, with an optional relation and version: 'perl >= 5.8', 'libc.so.6'.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Version.h"
#include "packages/Dependency.h"

// The version of a logical dependency in one word: either shared by every dependency read from
// the same text (kept for the whole process) or the dependency's own copy.
class DependencyVersion {
public:
    DependencyVersion() = default;
    DependencyVersion(const DependencyVersion&) = delete;
    DependencyVersion& operator=(const DependencyVersion&) = delete;
    ~DependencyVersion() { reset(); }

    const Version* get() const { return reinterpret_cast<const Version*>(bits & ~std::uintptr_t(1)); }
    const Version* operator->() const { return get(); }
    const Version& operator*() const { return *get(); }
    explicit operator bool() const { return bits != 0; }

    // One of the shared versions, which outlive the dependency.
    void share(const Version* version) {
        reset();
        bits = reinterpret_cast<std::uintptr_t>(version);
    }
    // A version of its own, deleted with the dependency.
    void own(const Version* version) {
        reset();
        bits = reinterpret_cast<std::uintptr_t>(version) | (version ? 1 : 0);
    }
    void reset() {
        if (bits & 1) delete get();
        bits = 0;
    }

private:
    // The pointer, with the lowest bit set when the version is owned.
    std::uintptr_t bits = 0;
};

class DependencyLogical : public Dependency {
public:
    enum Relation { NONE = 0, EQ = 1, LT = 2, LE = 3, GE = 4, GT = 5 };

    // Parses 'name', or 'name op version' with blanks around the operator; an empty text is an
    // internal error and a bad version text raises the version parser's error. The name ends at
    // the first NUL, if the text holds one.
    DependencyLogical(std::string_view text, Package* owner);
    ~DependencyLogical() override;

    // As the constructor, the object and its counts in one slot of a pool: the readers make
    // hundreds of thousands of them, and the pool spares each its own heap block.
    static DependencyPtr create(std::string_view text, Package* owner);

    std::string getName() const override { return name; }
    using Dependency::matches;
    bool matches(const Dependency* capability) const override;
    std::uint32_t hash() const override;
    using Dependency::sameKey;
    bool sameKey(const Dependency* other) const override;
    bool identical(const DependencyPtr& other) const override;
    DependencyPtr clone() const override;
    std::ostream& print(std::ostream& os) const override;

    // Always a plain (RPM-ordered) version, whatever kind of package owns the dependency.
    virtual Version* createVersion(const std::string& text) const;

    // Null exactly when there is no relation. Dependencies read from the same version text share
    // one object, which is never changed.
    DependencyVersion version;
    // Interned.
    const char* name;
    int relation = NONE;

private:
    DependencyLogical(const DependencyLogical& other, Package* owner);
};
