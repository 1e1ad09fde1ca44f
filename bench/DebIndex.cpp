/*
 * Reads Debian-style package indexes into DebRecords and writes them out again in two text forms
 * for the programs being compared. read_deb_index() gathers the lines of each blank-line-separated
 * record and has parse_relations() break up the dependency fields. add_offers() then notes which
 * package names offer each name, and write_cache_record() uses this to decide which conflicts to
 * keep, so the offers of all the records must be gathered before the first one is written.
 * write_testtags_record() needs no such preparation.
 */
#include "DebIndex.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace bench {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept, and empty text gives one empty part, so callers have to skip them: "a,,b"
// gives "a", "", "b".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Expects trimmed text. "libc6:any (>= 2.34) [amd64]" gives the name "libc6", the operator ">="
// and the version "2.34"; what follows the closing parenthesis is ignored. Without a parenthesis,
// operator and version stay empty.
DebRelation parse_relation(const std::string& text) {
    DebRelation relation;
    std::string::size_type i = 0;
    while (i < text.size() && text[i] != ' ' && text[i] != '(' && text[i] != '[' && text[i] != '<') ++i;
    relation.name = text.substr(0, i);
    // "name:any", "name:amd64": one architecture here, so the qualifier adds nothing.
    if (const auto colon = relation.name.find(':'); colon != std::string::npos) relation.name.erase(colon);
    const auto open = text.find('(', i);
    if (open == std::string::npos) return relation;
    const auto close = text.find(')', open);
    if (close == std::string::npos) throw std::runtime_error("unclosed relation: " + text);
    const std::string inner = trim(text.substr(open + 1, close - open - 1));
    std::string::size_type k = 0;
    while (k < inner.size() && (inner[k] == '<' || inner[k] == '=' || inner[k] == '>')) ++k;
    relation.op = inner.substr(0, k);
    relation.version = trim(inner.substr(k));
    // The obsolete one-character forms mean "or equal".
    if (relation.op == "<") relation.op = "<=";
    if (relation.op == ">") relation.op = ">=";
    return relation;
}

// The operator of our dependency texts, which knows only the strict one-character forms.
std::string model_op(const std::string& op) {
    // parse_relation() has already widened a single "<" or ">" to "<=" or ">=", so the
    // one-character forms made here can only mean the strict ones.
    if (op == "<<") return "<";
    if (op == ">>") return ">";
    return op;
}

std::string model_text(const DebRelation& relation) {
    if (relation.op.empty()) return relation.name;
    return relation.name + " " + model_op(relation.op) + " " + relation.version;
}

// Ends one record and resets the state for the next. A record without a name is dropped, so
// several blank lines in a row add nothing.
void flush(std::vector<DebRecord>& records, DebRecord& record, bool& keep, std::string& status, bool installedOnly) {
    if (!record.name.empty() && keep && (!installedOnly || status == "install ok installed"))
        records.push_back(std::move(record));
    record = DebRecord();
    keep = true;
    status.clear();
}

}  // namespace

// The outer list holds entries that must all be met, the inner one the choices for each: "a | b,
// c" gives {a, b} and {c}. Empty entries are left out, so callers may take front() of each without
// a check.
std::vector<DebAlternatives> parse_relations(const std::string& field) {
    std::vector<DebAlternatives> entries;
    for (const std::string& entry : split(field, ',')) {
        if (entry.empty()) continue;
        DebAlternatives alternatives;
        for (const std::string& alternative : split(entry, '|'))
            if (!alternative.empty()) alternatives.push_back(parse_relation(alternative));
        if (!alternatives.empty()) entries.push_back(std::move(alternatives));
    }
    return entries;
}

std::vector<DebRecord> read_deb_index(const std::string& path, bool installedOnly) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<DebRecord> records;
    DebRecord record;
    bool keep = true;
    std::string status;
    std::string line;
    std::string key;
    std::string value;
    std::string preDepends;
    std::string depends;
    std::string conflicts;

    // A value can go on over several lines, so it is stored only when the next key, a blank line
    // or the end of the file shows that it is complete.
    auto store = [&]() {
        if (key.empty()) return;
        value = trim(value);
        if (key == "Package")
            record.name = value;
        else if (key == "Version")
            record.version = value;
        else if (key == "Architecture")
            record.arch = value;
        else if (key == "Filename")
            record.fileName = value.substr(value.rfind('/') + 1);
        else if (key == "Size")
            record.size = value;
        else if (key == "MD5sum")
            record.md5 = value;
        else if (key == "Status")
            status = value;
        else if (key == "Pre-Depends")
            preDepends = value;
        else if (key == "Depends")
            depends = value;
        else if (key == "Provides")
            record.provides = [&] {
                std::vector<DebRelation> list;
                // Of alternatives in Provides only the first is taken.
                for (auto& alternatives : parse_relations(value)) list.push_back(alternatives.front());
                return list;
            }();
        else if (key == "Conflicts" || key == "Breaks")
            conflicts += (conflicts.empty() ? "" : ", ") + value;
        // An empty key marks the value as stored, so the second call from finish() does nothing,
        // and continuation lines after a line without a colon are dropped.
        key.clear();
    };
    // The relation fields are parsed only here, so Pre-Depends come before Depends whatever their
    // order in the file, and Conflicts and Breaks form one list.
    auto finish = [&]() {
        store();
        for (auto& entry : parse_relations(preDepends)) record.depends.push_back(std::move(entry));
        for (auto& entry : parse_relations(depends)) record.depends.push_back(std::move(entry));
        for (auto& entry : parse_relations(conflicts)) record.conflicts.push_back(entry.front());
        preDepends.clear();
        depends.clear();
        conflicts.clear();
        flush(records, record, keep, status, installedOnly);
    };

    while (std::getline(in, line)) {
        // The carriage return goes first, or a blank line of a CRLF file would not end its record.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            finish();
        } else if (line[0] == ' ' || line[0] == '\t') {
            // Appended in pieces: g++ 12 warns falsely (-Wrestrict) on "literal" + string here.
            if (!key.empty()) value.append(" ").append(trim(line));
        } else {
            store();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            key = line.substr(0, colon);
            value = line.substr(colon + 1);
        }
    }
    // The last record may lack a blank line after it. If it had one, this call finds no name and
    // adds nothing.
    finish();
    return records;
}

// Adds to what is already there, so several indexes can be gathered by repeated calls. A package
// also offers its own name.
void add_offers(Offers& offers, const std::vector<DebRecord>& records) {
    for (const DebRecord& r : records) {
        offers[r.name].insert(r.name);
        for (const DebRelation& p : r.provides) offers[p.name].insert(r.name);
    }
}

// An installed package gets its whole version in V and neither requirements nor conflicts. For the
// others the version is taken apart: "1:2.3-4" gives E:1, V:2.3 and L:4.
void write_cache_record(std::ostream& out, const DebRecord& r, bool installed, const Offers& offers,
                        ConversionStats& stats) {
    ++stats.packages;
    if (installed) {
        out << "F:" << r.name << "_installed.deb\nN:" << r.name << "\nV:" << r.version << "\nA:" << r.arch << "\n";
    } else {
        std::string rest = r.version;
        const auto colon = rest.find(':');
        if (colon != std::string::npos) {
            out << "F:" << r.fileName << "\nN:" << r.name << "\nE:" << rest.substr(0, colon) << "\n";
            rest.erase(0, colon + 1);
        } else {
            out << "F:" << r.fileName << "\nN:" << r.name << "\n";
        }
        // The last dash counts, since the upstream part may hold dashes itself: "1.0-rc1-2" gives
        // V:1.0-rc1 and L:2.
        const auto dash = rest.rfind('-');
        if (dash == std::string::npos) {
            out << "V:" << rest << "\n";
        } else {
            out << "V:" << rest.substr(0, dash) << "\nL:" << rest.substr(dash + 1) << "\n";
        }
        out << "A:" << r.arch << "\n";
        if (!r.size.empty()) out << "s:" << r.size << "\n";
        if (r.md5.size() == 32) out << "M:" << r.md5 << "\n";
        for (const DebAlternatives& entry : r.depends) {
            // Only the first alternative is written. The statistics count the shortened entry once
            // here, while atoms below grows by all its alternatives.
            if (entry.size() > 1) ++stats.cutAlternatives;
            out << "R:" << model_text(entry.front()) << "\n";
            stats.atoms += entry.size();
        }
    }
    out << "P:" << r.name << " = " << r.version << "\n";
    // The names this package answers to, used below to recognise conflicts with itself.
    std::set<std::string> own{r.name};
    for (const DebRelation& p : r.provides) {
        out << "P:" << model_text(p) << "\n";
        own.insert(p.name);
        ++stats.atoms;
    }
    if (!installed) {
        for (const DebRelation& c : r.conflicts) {
            ++stats.atoms;
            auto offered = offers.find(c.name);
            // True when some other package offers the name too. If a and b both provide m and a
            // conflicts with m, the conflict is written because it still bars b; if only a
            // provides m, it would hit a alone and is left out and counted.
            const bool byOthers =
                offered != offers.end() && (offered->second.size() > 1 || offered->second.count(r.name) == 0);
            if (own.count(c.name) && !byOthers) {
                ++stats.selfConflicts;
                continue;
            }
            out << "C:" << model_text(c) << "\n";
        }
    }
    out << "X:\n";
}

void write_testtags_record(std::ostream& out, const DebRecord& r, bool firstOnly) {
    // The epoch stays in the upstream part: "1:2.3-4" gives "1:2.3" and "4". Without a dash the
    // revision is written as "-", so the line keeps its four columns.
    const auto dash = r.version.rfind('-');
    const std::string upstream = dash == std::string::npos ? r.version : r.version.substr(0, dash);
    const std::string revision = dash == std::string::npos ? "-" : r.version.substr(dash + 1);
    out << "#>=Pkg: " << r.name << " " << upstream << " " << revision << " " << r.arch << "\n";
    for (const DebAlternatives& entry : r.depends) {
        // firstOnly cuts entries to their first alternative, the same choice that
        // write_cache_record() makes. Otherwise the alternatives go out together, as "(a | b)".
        if (entry.size() == 1 || firstOnly) {
            out << "#>=Req: " << model_text(entry.front()) << "\n";
            continue;
        }
        out << "#>=Req: (";
        for (std::size_t i = 0; i < entry.size(); ++i) out << (i ? " | " : "") << model_text(entry[i]);
        out << ")\n";
    }
    for (const DebRelation& p : r.provides) out << "#>=Prv: " << model_text(p) << "\n";
    for (const DebRelation& c : r.conflicts) out << "#>=Con: " << model_text(c) << "\n";
}

}  // namespace bench
