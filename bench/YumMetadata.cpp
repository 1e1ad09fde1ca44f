/*
 * Turns Debian package records into yum repository metadata. For each record the head and
 * dependency XML are built once as strings, then sent to both the primary list and the combined
 * list, while the file entries go to the combined list and filelists. The anonymous-namespace
 * helpers produce the fragments, and write_entry also counts what it writes. Once the lists are
 * closed and checked, the two under repodata are digested, compressed in place and digested again,
 * and the index is written last from those sums. The work directory has to exist already, since
 * only repodata is created here.
 */
#include "YumMetadata.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/Digest.h"
#include "common/utils.h"

namespace bench {

namespace {

// Works byte by byte, so UTF-8 text passes through and an ampersand it has just written is not
// escaped again. Apostrophes stay as they are, so attribute values built from the result must
// stand in double quotes.
std::string xml_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// epoch="E" ver="V" rel="R" from a Debian version; the epoch is always written, as createrepo does.
std::string evr_attributes(const std::string& version, bool alwaysEpoch) {
    // For example, "1:2.3-4-5ubuntu1" gives epoch 1, ver "2.3-4" and rel "5ubuntu1". A plain "1.0"
    // gives ver "1.0" with no rel, and epoch 0 only if alwaysEpoch is set.
    std::string epoch;
    std::string rest = version;
    if (const auto colon = rest.find(':'); colon != std::string::npos) {
        epoch = rest.substr(0, colon);
        rest.erase(0, colon + 1);
    }
    std::string release;
    // The last dash is the one that counts, because an upstream version may contain dashes itself.
    if (const auto dash = rest.rfind('-'); dash != std::string::npos) {
        release = rest.substr(dash + 1);
        rest.erase(dash);
    }
    // push_back, not = "0": g++ 12 warns falsely (-Wrestrict) on that assignment.
    if (epoch.empty() && alwaysEpoch) epoch.push_back('0');
    std::string out;
    if (!epoch.empty()) out += " epoch=\"" + xml_escape(epoch) + "\"";
    out += " ver=\"" + xml_escape(rest) + "\"";
    if (!release.empty()) out += " rel=\"" + xml_escape(release) + "\"";
    return out;
}

// Returns null for an empty or unknown operator, which write_entry takes as a relation without a
// version.
const char* flags_of(const std::string& op) {
    if (op == "<<") return "LT";
    if (op == "<=") return "LE";
    if (op == "=") return "EQ";
    if (op == ">=") return "GE";
    if (op == ">>") return "GT";
    return nullptr;
}

// The version is written only along with a known operator, and it gets no epoch unless it names
// one: ">= 2.0-1" becomes flags GE, ver 2.0, rel 1. The count is the caller's running total over
// provides, conflicts and requires.
void write_entry(std::ostream& out, const DebRelation& relation, std::size_t& count) {
    out << "      <rpm:entry name=\"" << xml_escape(relation.name) << "\"";
    if (const char* flags = flags_of(relation.op))
        out << " flags=\"" << flags << "\"" << evr_attributes(relation.version, false);
    out << "/>\n";
    ++count;
}

std::string yum_arch(const std::string& arch) {
    if (arch == "all") return "noarch";
    if (arch == "amd64") return "x86_64";
    return arch;
}

struct FileEntry {
    std::string path;
    bool directory;
};

// The result depends only on the name and the position in the list. Seven records get 24 entries:
// three apiece, and a program for indexes 0, 3 and 6.
std::vector<FileEntry> made_up_files(const std::string& name, std::size_t index) {
    std::vector<FileEntry> files = {{"/usr/share/doc/" + name, true},
                                    {"/usr/share/doc/" + name + "/copyright", false},
                                    {"/usr/share/doc/" + name + "/changelog.Debian.gz", false}};
    if (index % 3 == 0) files.push_back({"/usr/bin/" + name, false});
    return files;
}

void write_files(std::ostream& out, const std::vector<FileEntry>& files, const char* indent) {
    for (const auto& f : files) {
        out << indent << "<file" << (f.directory ? " type=\"dir\"" : "") << ">" << xml_escape(f.path) << "</file>\n";
    }
}

// Replaces the file with path.gz, so the plain file is gone afterwards. With -n no name or time is
// stored, and equal content gives equal bytes; -f overwrites the result of an earlier run.
void gzip_file(const std::string& path) {
    const std::string command = "gzip -n -f " + shell_quote(path);
    const int status = std::system(command.c_str());
    // std::system returns -1 when no child could be made and a wait status otherwise. A shell that
    // cannot find gzip exits with 127 and ends up here too.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("gzip failed: " + path);
}

}  // namespace

YumRepoFiles write_yum_repo(const std::vector<DebRecord>& records, const std::string& root, const std::string& work) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/repodata");
    YumRepoFiles result;
    result.primaryHref = "repodata/primary.xml.gz";
    result.filelistsHref = "repodata/filelists.xml.gz";
    result.primaryPlain = work + "/primary.xml";
    result.primaryWithFilesPlain = work + "/primary-with-files.xml";

    std::ofstream primary(result.primaryPlain);
    std::ofstream combined(result.primaryWithFilesPlain);
    std::ofstream filelists(root + "/repodata/filelists.xml");
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string ns =
        " xmlns=\"http://linux.duke.edu/metadata/common\" xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\"";
    // The package count stands ahead of the packages, so the loop below must write exactly one
    // element per record and skip none.
    primary << header << "<metadata" << ns << " packages=\"" << records.size() << "\">\n";
    combined << header << "<metadata" << ns << " packages=\"" << records.size() << "\">\n";
    filelists << header << "<filelists xmlns=\"http://linux.duke.edu/metadata/filelists\" packages=\"" << records.size()
              << "\">\n";

    for (std::size_t i = 0; i < records.size(); ++i) {
        const DebRecord& r = records[i];
        char pkgid[65];
        // The id is the record's position plus one, as 64 hex digits, the length of a SHA-256 sum:
        // the record at index 254 ends in "00ff". It is no real checksum, but it is unique and
        // ties the primary entry to its filelists entry.
        std::snprintf(pkgid, sizeof pkgid, "%064zx", i + 1);
        const std::string name = xml_escape(r.name);
        const std::string arch = yum_arch(r.arch);
        const std::string evr = evr_attributes(r.version, true);

        std::ostringstream head;
        head << "<package type=\"rpm\">\n  <name>" << name << "</name>\n  <arch>" << arch << "</arch>\n  <version"
             << evr << "/>\n  <checksum type=\"sha256\" pkgid=\"YES\">" << pkgid << "</checksum>\n  <summary>" << name
             << "</summary>\n  <time file=\"1700000000\" build=\"1690000000\"/>\n"
             << "  <size package=\"" << (r.size.empty() ? "0" : r.size) << "\" installed=\"0\" archive=\"0\"/>\n"
             << "  <location href=\"" << xml_escape(r.fileName) << "\"/>\n  <format>\n";
        // Built once and written to two lists, so dependencyEntries counts a relation once per
        // package.
        std::ostringstream deps;
        deps << "    <rpm:provides>\n";
        // The package's own name goes first, so the provides section is never empty and needs no
        // check like the two below.
        write_entry(deps, DebRelation{r.name, "=", r.version}, result.dependencyEntries);
        for (const auto& p : r.provides) write_entry(deps, p, result.dependencyEntries);
        deps << "    </rpm:provides>\n";
        if (!r.conflicts.empty()) {
            deps << "    <rpm:conflicts>\n";
            for (const auto& c : r.conflicts) write_entry(deps, c, result.dependencyEntries);
            deps << "    </rpm:conflicts>\n";
        }
        if (!r.depends.empty()) {
            deps << "    <rpm:requires>\n";
            for (const auto& alternatives : r.depends)
                if (!alternatives.empty()) write_entry(deps, alternatives.front(), result.dependencyEntries);
            deps << "    </rpm:requires>\n";
        }
        const std::vector<FileEntry> files = made_up_files(r.name, i);
        result.fileEntries += files.size();

        primary << head.str() << deps.str() << "  </format>\n</package>\n";
        combined << head.str() << deps.str();
        write_files(combined, files, "    ");
        combined << "  </format>\n</package>\n";
        filelists << "<package pkgid=\"" << pkgid << "\" name=\"" << name << "\" arch=\"" << arch << "\">\n  <version"
                  << evr << "/>\n";
        write_files(filelists, files, "  ");
        filelists << "</package>\n";
    }
    primary << "</metadata>\n";
    combined << "</metadata>\n";
    filelists << "</filelists>\n";
    // Closing flushes the buffers, so the check below also sees a write that fails only at the
    // end. The copying and compressing that follow need the complete files.
    primary.close();
    combined.close();
    filelists.close();
    if (!primary || !combined || !filelists) throw std::runtime_error("cannot write the yum metadata");
    result.packages = records.size();

    // Compression removes its input, so the repository gets a copy and the plain list in the work
    // directory stays.
    fs::copy_file(result.primaryPlain, root + "/repodata/primary.xml", fs::copy_options::overwrite_existing);
    // The checksums of each list as createrepo writes them: of the compressed file and of its
    // content.
    const auto sums = [&](const std::string& plain) {
        // The digest of the content has to come before gzip_file, which takes the plain file away.
        // A missing digest becomes an empty string and ends in the exception below.
        const std::string open = digest::of_file(digest::Algorithm::sha256, plain).value_or("");
        gzip_file(plain);
        const std::string packed = digest::of_file(digest::Algorithm::sha256, plain + ".gz").value_or("");
        if (open.empty() || packed.empty()) throw std::runtime_error("cannot digest " + plain);
        return "    <checksum type=\"sha256\">" + packed + "</checksum>\n    <open-checksum type=\"sha256\">" + open +
               "</open-checksum>\n";
    };
    const std::string primarySums = sums(root + "/repodata/primary.xml");
    const std::string filelistsSums = sums(root + "/repodata/filelists.xml");
    std::ofstream index(root + "/repodata/repomd.xml");
    index << header << "<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n"
          << "  <data type=\"primary\">\n"
          << primarySums << "    <location href=\"" << result.primaryHref << "\"/>\n  </data>\n"
          << "  <data type=\"filelists\">\n"
          << filelistsSums << "    <location href=\"" << result.filelistsHref << "\"/>\n  </data>\n"
          << "</repomd>\n";
    if (!index) throw std::runtime_error("cannot write repomd.xml");
    return result;
}

}  // namespace bench
