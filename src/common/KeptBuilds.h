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

    // Keeps the bytes under their digest, written whole or not at all; a good copy already kept is
    // left as it is. Raises error, keeping nothing, when the digest is not the bytes' own or the
    // directory (or its parent) is there but not root's alone.
    void keep(const std::string& digest, const std::string& bytes) const;
    // The bytes kept under the digest; none when there is no copy, or one that cannot be trusted (not
    // a regular file of one link that is root's own and written by root alone, in a directory of
    // root's alone) or whose bytes are not of that digest, each with one line saying so. Never waits
    // on what lies at the path.
    std::optional<std::string> load(const std::string& digest) const;
    // Removes every copy whose digest is not named, and what a write cut short left; never raises.
    // Nothing is removed in a directory that is not root's alone.
    void prune(const std::set<std::string>& named) const;

    // Far above any build description; a larger copy is none of this program's.
    static constexpr std::size_t MAX_SIZE = 16 << 20;

private:
    std::string dir;
};
