// A dependency on a name, with an optional relation and version: 'perl >= 5.8', 'libc.so.6'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Version.h"
#include "packages/Dependency.h"

// The version and the relation of a logical dependency in one word: the version either shared
// by every dependency read from the same text (kept for the whole process) or the dependency's
// own copy. Versions start at multiples of 16, which leaves the low four bits of the pointer for
// the owned mark and the relation.
class DependencyVersion {
public:
    static constexpr std::size_t alignment = 16;
    // Relations fit in three bits.
    static constexpr int maxRelation = 7;

    DependencyVersion() = default;
    DependencyVersion(const DependencyVersion&) = delete;
    DependencyVersion& operator=(const DependencyVersion&) = delete;
    ~DependencyVersion() { reset(); }

    const Version* get() const { return reinterpret_cast<const Version*>(bits & ~lowBits); }
    const Version* operator->() const { return get(); }
    const Version& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // One of the shared versions, which outlive the dependency; at a multiple of the alignment.
    void share(const Version* version) {
        reset();
        bits |= address(version);
    }
    // A copy of its own, deleted with the dependency.
    void own(const Version& version);
    // Drops the version; the relation stays.
    void reset();

    int relation() const { return static_cast<int>((bits >> 1) & maxRelation); }
    // Values above maxRelation are an internal error.
    void setRelation(int relation);

private:
    static constexpr std::uintptr_t ownedBit = 1;
    static constexpr std::uintptr_t lowBits = alignment - 1;
    static std::uintptr_t address(const Version* version);

    // The pointer; bit 0 set when the version is owned, bits 1 to 3 the relation.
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

    int relation() const { return version.relation(); }
    void setRelation(int relation) { version.setRelation(relation); }

    // Null exactly when there is no relation. Dependencies read from the same version text share
    // one object, which is never changed. It holds the relation too.
    DependencyVersion version;
    // Interned.
    const char* name;

private:
    DependencyLogical(const DependencyLogical& other, Package* owner);
};
