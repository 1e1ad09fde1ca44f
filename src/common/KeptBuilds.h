// The build descriptions that owed post actions come from, kept beside the record of open work and
// named by the SHA-256 digest of their bytes: a later run takes an owed action from the copy kept
// when the work was opened, never from what the installation source publishes since.
#pragma once

#include <optional>
#include <set>
#include <string>

class KeptBuilds {
public:
    // Beside the installer's own record of open work.
    KeptBuilds();
    // The copies in another directory (its parent must be root's alone as well).
    explicit KeptBuilds(std::string directory);

    const std::string& directory() const { return dir; }
    // The directory beside a record of open work.
    static std::string besideRecord(const std::string& recordPath) { return recordPath + ".d"; }

    // What an owed action says its copy is: the build description of this product release's build
    // at this place of the installation source. A copy serves only the builds it was kept for.
    struct Claim {
        std::string productId;
        std::string version;
        std::string build;
    };

    // Why a copy cannot be used.
    enum class Unusable {
        NONE,
        // No copy under the digest.
        MISSING,
        // Not root's alone (or not a plain file of one link, or too large), or in such a directory.
        UNTRUSTED,
        // Its bytes are not of the digest.
        DAMAGED,
        // Good bytes, but not kept for the claimed product, release and build (a hand-edited entry
        // naming another release, or a copy kept before copies were bound to their build).
        OTHER_BUILD,
    };
    struct Copy {
        Unusable unusable = Unusable::MISSING;
        // The bytes, when it can be used.
        std::string bytes;
        // One line saying why it is not used (empty when it is, or when there is none); load has
        // logged it already.
        std::string why;
        bool usable() const { return unusable == Unusable::NONE; }
    };

    // Keeps the bytes under their digest, kept for the claimed build, written whole or not at all;
    // a good copy already kept is left as it is and is kept for this build too. Raises error,
    // keeping nothing, when the digest is not the bytes' own or the directory (or its parent) is
    // there but not root's alone.
    void keep(const std::string& digest, const std::string& bytes, const Claim& claim) const;
    // The copy kept under the digest for the claimed build. A copy that cannot be trusted (not a
    // regular file of one link that is root's own and written by root alone, in a directory of
    // root's alone), is not of that digest or was not kept for that build is not used, with one
    // line saying so. Never waits on what lies at the path.
    Copy load(const std::string& digest, const Claim& claim) const;
    // Removes every copy whose digest is not named, and what a write cut short left; never raises.
    // Nothing is removed in a directory that is not root's alone.
    void prune(const std::set<std::string>& named) const;

    // Far above any build description; a larger copy is none of this program's.
    static constexpr std::size_t MAX_SIZE = 16 << 20;

private:
    std::string dir;
};
