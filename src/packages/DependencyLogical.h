// A dependency on a name, with an optional relation and version: 'perl >= 5.8', 'libc.so.6'.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Version.h"
#include "packages/Dependency.h"
#include "packages/PlacedRecords.h"
#include "packages/StringPool.h"

// The version and the relation of a logical dependency in 32 bits. The version is either shared by
// every dependency read from the same text (kept for the whole process in the table of parsed
// versions, named by its place there) or the dependency's own copy, which a clone keeps right
// behind itself. Shared versions start at multiples of 16, which leaves the low four bits of the
// place for the owned mark and the relation.
class DependencyVersion {
public:
    static constexpr std::size_t alignment = 16;
    // Relations fit in three bits.
    static constexpr int maxRelation = 7;

    // The place of the shared version; 0 for none and for an own copy.
    std::uint32_t sharedPlace() const { return bits & ~lowBits; }
    bool owned() const { return bits & ownedBit; }
    bool empty() const { return !(bits & ~(std::uint32_t(maxRelation) << 1)); }

    // A place of the table of parsed versions, at a multiple of the alignment.
    void share(std::uint32_t place);
    // The version is the dependency's own copy.
    void markOwned() { bits = (bits & lowBits) | ownedBit; }

    int relation() const { return static_cast<int>((bits >> 1) & maxRelation); }
    // Values above maxRelation are an internal error.
    void setRelation(int relation);

private:
    static constexpr std::uint32_t ownedBit = 1;
    static constexpr std::uint32_t lowBits = alignment - 1;

    // The place; bit 0 set when the version is owned, bits 1 to 3 the relation.
    std::uint32_t bits = 0;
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

    std::string getName() const override { return name(); }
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

    int relation() const { return versionWord.relation(); }
    void setRelation(int relation) { versionWord.setRelation(relation); }

    // The fields of the model, read through accessors since they are kept in half a pointer each.
    // Null exactly when there is no relation. Dependencies read from the same version text share
    // one object, which is never changed.
    const Version* version() const {
        if (versionWord.owned()) return ownCopy();
        // Place 0 reads as null.
        return reinterpret_cast<const Version*>(PlacedRecords::at(versionWord.sharedPlace()));
    }
    // Interned (StringPool): equal names are equal pointers.
    const char* name() const { return StringPool::text(namePlace); }
    // The place of the interned name: what the lookup key of this class comes down to.
    std::uint32_t namePlaceOf() const { return namePlace; }
    // The hash of this class's lookup key, from the place of the name.
    static std::uint32_t nameHash(std::uint32_t place) {
        return std::rotl(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(StringPool::text(place))), 21) *
               5u;
    }

    // A clone and its own copy of the version come in one heap block, which is given back
    // unsized: the object's size does not cover the copy.
    static void operator delete(void* object) noexcept { ::operator delete(object); }

private:
    // Only for clone: the room must hold a Version right after the object.
    DependencyLogical(const DependencyLogical& other, Package* owner);
    const Version* ownCopy() const {
        return reinterpret_cast<const Version*>(reinterpret_cast<const char*>(this) + sizeof(DependencyLogical));
    }

    DependencyVersion versionWord;
    std::uint32_t namePlace = 0;
};
