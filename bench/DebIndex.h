// APT package indexes (Packages lists and the dpkg status file) read into plain records, and
// written out in the two forms the benchmark feeds to the resolvers: the package-cache line
// format of our repository and a libsolv testcase repository in testtags form.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace bench {

// One relation: a name with an optional Debian operator ("<<", "<=", "=", ">=", ">>") and version.
struct DebRelation {
    std::string name;
    std::string op;
    std::string version;
};

// Alternatives of one entry ("a | b"); the first one is what apt tries first.
using DebAlternatives = std::vector<DebRelation>;

struct DebRecord {
    std::string name;
    std::string version;
    std::string arch;
    std::string fileName;
    std::string size;
    std::string md5;
    // Pre-Depends first, then Depends.
    std::vector<DebAlternatives> depends;
    std::vector<DebRelation> provides;
    // Conflicts and Breaks.
    std::vector<DebRelation> conflicts;
};

struct ConversionStats {
    std::size_t packages = 0;
    std::size_t atoms = 0;
    // Entries with more than one alternative, cut down to their first one.
    std::size_t cutAlternatives = 0;
    // Conflicts with the package's own name or provides that no other package offers: Debian
    // ignores a package's conflict with itself, and nothing else can meet them.
    std::size_t selfConflicts = 0;
};

// Capability name -> the names of the packages that offer it (by their name or a provides entry).
using Offers = std::map<std::string, std::set<std::string>>;

// Adds the capabilities of the records to the offers.
void add_offers(Offers& offers, const std::vector<DebRecord>& records);

// Reads the stanzas of a Packages list; with installedOnly, of a dpkg status file, keeping
// the packages whose status is "install ok installed".
std::vector<DebRecord> read_deb_index(const std::string& path, bool installedOnly);

// Parses a relation field ("a (>= 1) | b, c:any"); architecture qualifiers are dropped.
std::vector<DebAlternatives> parse_relations(const std::string& field);

// Package-cache records. Installed packages take the form the dpkg reader gives them (file name
// "<name>_installed.deb", the whole version in V, provides only); available ones carry E, V, L,
// size, MD5, requires and conflicts. Both get a self provide "name = version", which the dpkg
// database does not list but every requirement by name needs.
// A conflict with one of the package's own capabilities stays when another package offers that
// capability too (postfix and exim4 conflict through mail-transport-agent, which both provide).
void write_cache_record(std::ostream& out, const DebRecord& record, bool installed, const Offers& offers,
                        ConversionStats& stats);

// One package in testtags form with its alternatives kept; with firstOnly, cut to the first
// alternative as the package-cache form has to.
void write_testtags_record(std::ostream& out, const DebRecord& record, bool firstOnly);

}  // namespace bench
