#include "sources/SourceRepodata.h"

#include <unistd.h>

#include <algorithm>
#include <boost/format.hpp>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Digest.h"
#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/DependencyFile.h"
#include "packages/PackageCache.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/RepodataCache.h"
#include "sources/RepodataStream.h"
#include "sources/SourceUrl.h"

namespace {

const char* const TMP_PRIMARY = "/tmp/setwright_tmp_primary";
const char* const TMP_FILELIST = "/tmp/setwright_tmp_filelist";

// The file to parse: the fetched one, or its uncompressed copy in a fresh temporary file.
struct Unpacked {
    std::string path;
    std::string temporary;
};

Unpacked unpack(const std::string& fetched, const char* tmpPrefix, const char* errorKey, int errorClass) {
    Unpacked result{fetched, ""};
    if (fetched.find(".gz") == std::string::npos) return result;
    result.temporary = repodata::make_temp_file(tmpPrefix);
    try {
        check_exit_status("zcat " + shell_quote(fetched) + " > " + shell_quote(result.temporary), false, true);
    } catch (error& e) {
        std::error_code ignored;
        ::unlink(result.temporary.c_str());
        e.append(errorClass, 1, 1, 2) << catalog_text(errorKey, fetched);
        throw;
    }
    result.path = result.temporary;
    return result;
}

// Removes the uncompressed copy once the document is read; a copy that failed to parse stays
// for a look.
void drop_temporary(const Unpacked& file) {
    if (!file.temporary.empty()) fileops::remove(file.temporary);
}

void read_document(RepodataStream& reader, const Unpacked& file) {
    try {
        reader.read(file.path);
    } catch (const tinybind::parse_err&) {
        throw;
    } catch (...) {
        try {
            drop_temporary(file);
        } catch (...) {
            // The failure of the read is the one to report.
        }
        throw;
    }
    drop_temporary(file);
}

// The dependency text of one rpm:entry from its attributes (absent ones empty).
void dependency_text(const std::string& repository, const std::string& name, const std::string& flags,
                     const std::string& epoch, const std::string& ver, const std::string& rel, std::string& text) {
    if (name.empty()) throw error(1, 1, 1, 2) << catalog_text("err_repodata_depname", repository);
    text = name;
    if (flags.empty()) return;

    static const std::pair<const char*, const char*> relations[] = {
        {"LE", " <= "}, {"LT", " < "}, {"GE", " >= "}, {"GT", " > "}, {"EQ", " = "}};
    const char* relation = nullptr;
    for (const auto& r : relations)
        if (flags == r.first) relation = r.second;
    if (!relation) throw error(1, 1, 1, 2) << catalog_text("err_repodata_badcond", repository, flags);

    text += relation;
    if (!epoch.empty()) text.append(epoch).push_back(':');
    text.append(ver).append("-").append(rel);
}

// The value of the named attribute in expat's name/value list; null when absent.
const char* attribute(const char** attributes, const char* name) {
    for (; *attributes; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0) return attributes[1];
    return nullptr;
}

void assign_attribute(std::string& target, const char** attributes, const char* name) {
    const char* value = attribute(attributes, name);
    if (value)
        target.assign(value);
    else
        target.clear();
}

// A child element that a reader takes the first of: whether there was one, where it starts,
// and its text nodes (the first kept).
struct Child {
    bool present = false;
    std::uint64_t offset = 0;
    int texts = 0;
    std::string text;

    void start(std::uint64_t at) {
        present = true;
        offset = at;
        texts = 0;
        text.clear();
    }
    void addText(const std::string& node) {
        if (++texts == 1) text = node;
    }
};

// What tinybind::get_child_element and get_text said of the child.
const std::string& required_text(const RepodataStream& stream, const Child& child, const char* name,
                                 const char* parent) {
    if (!child.present)
        throw tinybind::notfound(std::string("There is no child element '") + name + "' in tag '" + parent + "'");
    if (child.texts > 1)
        throw tinybind::err(
            1, std::string("There is not only text node in element '") + name + "'" + stream.rowColText(child.offset));
    if (child.texts == 0)
        throw tinybind::err(
            1, std::string("Text node not found in element '") + name + "'" + stream.rowColText(child.offset));
    return child.text;
}

// A decimal attribute of a size or time element, as the primary file's reader requires it.
std::int32_t number_attribute(const RepodataStream& stream, const Child& child, const char* element, const char* name,
                              const char* value, const std::string& file) {
    if (!value)
        throw tinybind::err(1, std::string("There is no attribute '") + name + "' in element " + element +
                                   stream.rowColText(child.offset));
    try {
        return string_to_int(value);
    } catch (error& e) {
        e.append(1, 1, 1, 2) << catalog_text("err_repodata_badnumber", file, stream.lineColumnText(child.offset));
        throw;
    }
}

const std::vector<std::string>* zero_epoch_names(const Opsys& host) {
    static const std::vector<std::string> centos3 = {"samba", "samba-client", "samba-common", "samba-swat"};
    static const std::vector<std::string> centos4 = {"firefox",      "samba",      "samba-client",
                                                     "samba-common", "samba-swat", "thunderbird"};
    static const std::vector<std::string> centos5 = {"samba",
                                                     "samba-client",
                                                     "samba-common",
                                                     "samba-swat",
                                                     "thunderbird",
                                                     "tomcat5",
                                                     "tomcat5-admin-webapps",
                                                     "tomcat5-common-lib",
                                                     "tomcat5-jasper",
                                                     "tomcat5-jasper-javadoc",
                                                     "tomcat5-jsp-2.0-api",
                                                     "tomcat5-jsp-2.0-api-javadoc",
                                                     "tomcat5-server-lib",
                                                     "tomcat5-servlet-2.4-api",
                                                     "tomcat5-servlet-2.4-api-javadoc",
                                                     "tomcat5-webapps"};
    if (host.vendor() != "CentOS" || host.version().empty()) return nullptr;
    switch (host.version()[0]) {
        case '3':
            return &centos3;
        case '4':
            return &centos4;
        case '5':
            return &centos5;
        default:
            return nullptr;
    }
}

bool listed(const std::vector<std::string>* names, const std::string& name) {
    return names && std::find(names->begin(), names->end(), name) != names->end();
}

// The first child of that name of a data element of the index; empty when it has none.
repodata::Checksum index_checksum(const TiXmlElement* data, const char* name) {
    const TiXmlElement* element = data->FirstChildElement(name);
    if (!element) return {};
    const char* type = element->Attribute("type");
    const char* text = element->GetText();
    repodata::Checksum checksum{type ? type : "", text ? trim_copy(text) : ""};
    for (char& c : checksum.value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return checksum;
}

}  // namespace

namespace repodata {

bool keeps_zero_epoch(const Opsys& host, const std::string& name) { return listed(zero_epoch_names(host), name); }

std::string make_temp_file(const std::string& prefix) {
    std::string name = prefix + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int err = errno;
        throw error(4, 1, 1, 2) << catalog_text("err_filewrite1", name, errno_text(err));
    }
    ::close(fd);
    return name;
}

}  // namespace repodata

SourceRepodata::SourceRepodata(Repository* repository, const std::string& location, const std::string& user,
                               const std::string& password, const std::string& targetDir)
    : Source(repository), fetcher(SourceUrl(location).getUrl(), targetDir) {
    fetcher.user = user;
    fetcher.password = password;
    Log::Line(1) << "Use additional source: " << location;
    Log::Line(3) << "DEBUG: new SourceRepodata: " << static_cast<const void*>(this) << ", target_dir=" << targetDir;

    const std::string indexFile = fetcher.getFile("repodata/repomd.xml", "", "");
    tinybind::Document index(indexFile);
    TiXmlElement* root = index.root("repomd");
    for (tinybind::child_iterator data(root, "data"); data; ++data) {
        const tinybind::Element location = tinybind::get_child_element(*data, "location");
        const std::string type = tinybind::get_optional_attribute(*data, "type");
        if (type == "primary") {
            primaryLocation = tinybind::get_attribute(location, "href");
            primaryChecksums = {index_checksum(*data, "checksum"), index_checksum(*data, "open-checksum")};
        } else if (type == "filelists") {
            filelistsLocation = tinybind::get_attribute(location, "href");
            filelistsChecksums = {index_checksum(*data, "checksum"), index_checksum(*data, "open-checksum")};
        }
    }
}

SourceRepodata::~SourceRepodata() = default;

std::string SourceRepodata::makeDependencyText(const tinybind::Element& entry) const {
    std::string text;
    dependency_text(fetcher.mirrors.front(), tinybind::get_optional_attribute(entry, "name"),
                    tinybind::get_optional_attribute(entry, "flags"), tinybind::get_optional_attribute(entry, "epoch"),
                    tinybind::get_optional_attribute(entry, "ver"), tinybind::get_optional_attribute(entry, "rel"),
                    text);
    return text;
}

namespace {

// An attribute that may be missing.
struct OptionalText {
    bool present = false;
    std::string value;

    void assign(const char* text) {
        present = text != nullptr;
        if (present)
            value.assign(text);
        else
            value.clear();
    }
};

// The primary list. A package element, once read to its end, becomes an RPMPackage with the
// first of each child element that the package needs, as the whole document's reader took them.
class PrimaryReader : public RepodataStream {
public:
    // With keeping, each package is also written as a package-cache record, as long as every
    // value of the list reads back unchanged from one.
    PrimaryReader(SourceRepodata& source, const std::string& file, bool keeping)
        : source(source), file(file), repository(source.fetcher.mirrors.front()), keeping(keeping) {}

    // The records of the whole list, or null when a package could not be written as one.
    const std::string* keptRecords() const { return keeping ? &kept : nullptr; }
    std::size_t keptPackages() const { return count; }

protected:
    void startElement(const char* name, const char** attributes) override {
        switch (depth()) {
            case 1:
                if (std::strcmp(name, "metadata") != 0) throw tinybind::err(1, "Root element name not match");
                return;
            case 2:
                inPackage = std::strcmp(name, "package") == 0;
                if (inPackage) clearPackage();
                return;
            case 3:
                if (inPackage) packageChild(name, attributes);
                return;
            case 4:
                list = nullptr;
                if (!inFormat) return;
                for (std::size_t i = 0; i < std::size(LISTS); ++i) {
                    if (!lists[i].seen && std::strcmp(name, LISTS[i].element) == 0) {
                        lists[i].seen = true;
                        list = &lists[i];
                    }
                }
                return;
            case 5:
                if (list && std::strcmp(name, "rpm:entry") == 0) list->add(attributes);
                return;
            default:
                return;
        }
    }

    void endElement() override {
        switch (depth()) {
            case 2:
                if (inPackage) finishPackage();
                inPackage = false;
                return;
            case 3:
                inFormat = false;
                text = nullptr;
                return;
            case 4:
                list = nullptr;
                return;
            default:
                return;
        }
    }

    void textNode(const std::string& node) override {
        if (text) text->addText(node);
    }

private:
    struct Entry {
        std::string name, flags, epoch, ver, rel;
    };
    // The entries of one dependency list of the package; kept from package to package so that
    // their strings are reused.
    struct EntryList {
        bool seen = false;
        std::size_t used = 0;
        std::vector<Entry> entries;

        void add(const char** attributes) {
            if (used == entries.size()) entries.emplace_back();
            Entry& e = entries[used++];
            e.name.clear();
            e.flags.clear();
            e.epoch.clear();
            e.ver.clear();
            e.rel.clear();
            for (; *attributes; attributes += 2) {
                const char* key = attributes[0];
                std::string* target = std::strcmp(key, "name") == 0    ? &e.name
                                      : std::strcmp(key, "flags") == 0 ? &e.flags
                                      : std::strcmp(key, "epoch") == 0 ? &e.epoch
                                      : std::strcmp(key, "ver") == 0   ? &e.ver
                                      : std::strcmp(key, "rel") == 0   ? &e.rel
                                                                       : nullptr;
                if (target) target->assign(attributes[1]);
            }
        }
    };
    struct ListKind {
        const char* element;
        DependencyList Package::*list;
        void (Package::*add)(const char*);
    };
    static constexpr ListKind LISTS[] = {{"rpm:provides", &Package::provideList, &Package::addProvide},
                                         {"rpm:conflicts", &Package::conflictList, &Package::addConflict},
                                         {"rpm:obsoletes", &Package::obsoleteList, &Package::addObsolete},
                                         {"rpm:requires", &Package::requireList, &Package::addRequire}};

    void clearPackage() {
        nameChild.present = archChild.present = checksumChild.present = false;
        sizeChild.present = timeChild.present = false;
        versionSeen = locationSeen = formatSeen = inFormat = false;
        text = nullptr;
        list = nullptr;
        for (auto& l : lists) {
            l.seen = false;
            l.used = 0;
        }
    }

    void collect(Child& child) {
        if (child.present) return;
        child.start(elementOffset());
        collectText();
        text = &child;
    }

    void packageChild(const char* name, const char** attributes) {
        if (std::strcmp(name, "name") == 0) {
            collect(nameChild);
        } else if (std::strcmp(name, "arch") == 0) {
            collect(archChild);
        } else if (std::strcmp(name, "checksum") == 0) {
            collect(checksumChild);
        } else if (std::strcmp(name, "version") == 0) {
            if (versionSeen) return;
            versionSeen = true;
            assign_attribute(epoch, attributes, "epoch");
            assign_attribute(ver, attributes, "ver");
            assign_attribute(rel, attributes, "rel");
        } else if (std::strcmp(name, "size") == 0) {
            if (sizeChild.present) return;
            sizeChild.start(elementOffset());
            sizePackage.assign(attribute(attributes, "package"));
        } else if (std::strcmp(name, "time") == 0) {
            if (timeChild.present) return;
            timeChild.start(elementOffset());
            timeBuild.assign(attribute(attributes, "build"));
            timeFile.assign(attribute(attributes, "file"));
        } else if (std::strcmp(name, "location") == 0) {
            if (locationSeen) return;
            locationSeen = true;
            assign_attribute(href, attributes, "href");
        } else if (std::strcmp(name, "format") == 0) {
            if (formatSeen) return;
            formatSeen = inFormat = true;
        }
    }

    static void require(bool present, const char* name) {
        if (!present)
            throw tinybind::notfound(std::string("There is no child element '") + name + "' in tag 'package'");
    }

    std::int32_t number(const Child& child, const char* element, const char* name, const OptionalText& value) const {
        return number_attribute(*this, child, element, name, value.present ? value.value.c_str() : nullptr, file);
    }

    void finishPackage() {
        const std::string& name = required_text(*this, nameChild, "name", "package");
        require(versionSeen, "version");
        std::string versionText;
        const bool withEpoch = !epoch.empty() && !(epoch == "0" && !listed(zeroEpochNames, name));
        const std::string& epochPart = withEpoch ? epoch : noEpoch;
        if (withEpoch) versionText.append(epoch).append(":");
        versionText.append(ver).append("-").append(rel);

        // Owned here until the repository takes it, so a malformed entry leaks nothing.
        auto owned = std::make_unique<RPMPackage>(name, versionText);
        RPMPackage* package = owned.get();
        package->setType('u');
        package->setArch(required_text(*this, archChild, "arch", "package"));
        const std::string& checksum = required_text(*this, checksumChild, "checksum", "package");
        require(sizeChild.present, "size");
        package->size = number(sizeChild, "size", "package", sizePackage);
        require(timeChild.present, "time");
        package->setBuildTime(number(timeChild, "time", "build", timeBuild));
        package->installTime = number(timeChild, "time", "file", timeFile);
        require(locationSeen, "location");
        package->setFileName(href);
        require(formatSeen, "format");

        for (std::size_t i = 0; i < std::size(LISTS); ++i) {
            const EntryList& entries = lists[i];
            // The member pointers are read through a reference, not the indexed table: g++ 12's
            // bounds sanitizer indexes with garbage in a call through LISTS[i].add.
            const ListKind& kind = LISTS[i];
            (package->*kind.list).reserve(entries.used);
            texts[i].clear();
            for (std::size_t k = 0; k < entries.used; ++k) {
                const Entry& e = entries.entries[k];
                dependency_text(repository, e.name, e.flags, e.epoch, e.ver, e.rel, dependency);
                (package->*kind.add)(dependency.c_str());
                if (keeping) texts[i].push_back(dependency);
            }
        }
        if (keeping) keep(*package, name, epochPart, checksum);

        source.repository->addPackage(owned.release(), &source);
        Log::Line(3) << "DEBUG: SourceRepodata (" << static_cast<const void*>(&source) << "): add " << *package;
        source.noteChecksum(checksum, package);
    }

    // Appends the package's record to the kept ones; the first package that a record cannot
    // carry unchanged ends the keeping.
    void keep(const Package& package, const std::string& name, const std::string& epochPart,
              const std::string& checksum) {
        record.clear();
        package_cache::RecordWriter out(record);
        // Read back, the version text is E:V-L with each part only where present: a release left
        // empty in the list stays in V with its '-'.
        const bool split = !ver.empty() && !rel.empty();
        // The F line's end decides the kind of package read back: a location that does not end
        // in ".rpm" goes after the checksum in the S line instead.
        // What was set as the file name just before, without making the package store it whole.
        const std::string fileName(std::string_view(href.c_str()));
        const bool fileLine = fileName.ends_with(".rpm");
        bool ok = (!fileLine || out.field('F', fileName)) && out.field('N', name) &&
                  (epochPart.empty() || out.field('E', epochPart)) &&
                  (split ? out.field('V', ver) && out.field('L', rel) : out.field('V', ver + "-" + rel)) &&
                  out.field('A', package.arch);
        if (ok) {
            out.number('f', package.installTime);
            out.number('s', package.size);
            out.number('B', package.getBuildTime());
            ok = checksum.find(' ') == std::string::npos &&
                 out.field('S', fileLine ? checksum : checksum + " " + fileName);
        }
        // The lists in the record's order; the reader makes of each text what the package's own
        // add calls made of it (a path provide is a file entry without mode or digest).
        const std::pair<char, std::size_t> order[] = {{'R', 3}, {'P', 0}, {'C', 1}, {'O', 2}};
        for (const auto& [tag, list] : order) {
            for (const std::string& text : texts[list]) {
                if (!ok) break;
                ok = tag == 'P' && text.starts_with('/') ? out.fileProvide(text, 0) : out.entry(tag, text);
            }
        }
        if (!ok) {
            Log::Line(3) << "DEBUG: SourceRepodata: the package list is not kept: " << name
                         << " has a value that the kept list cannot carry";
            keeping = false;
            kept.clear();
            kept.shrink_to_fit();
            return;
        }
        out.end();
        kept += record;
        ++count;
    }

    SourceRepodata& source;
    const std::string file;
    const std::string repository;
    const std::vector<std::string>* const zeroEpochNames = zero_epoch_names(Opsys());

    bool inPackage = false;
    Child nameChild, archChild, checksumChild, sizeChild, timeChild;
    bool versionSeen = false;
    std::string epoch, ver, rel;
    OptionalText sizePackage, timeBuild, timeFile;
    bool locationSeen = false;
    std::string href;
    bool formatSeen = false;
    bool inFormat = false;
    EntryList lists[std::size(LISTS)];
    // The child whose text is read now, the list whose entries are read now.
    Child* text = nullptr;
    EntryList* list = nullptr;
    std::string dependency;

    const std::string noEpoch;
    bool keeping;
    // The records of the packages so far, the one being written, and the dependency texts of
    // the package by list.
    std::string kept;
    std::string record;
    std::vector<std::string> texts[std::size(LISTS)];
    std::size_t count = 0;
};

// The file lists: the files of each package element are added to the primary package of its
// pkgid when the element ends.
class FilelistsReader : public RepodataStream {
public:
    explicit FilelistsReader(SourceRepodata& source) : source(source) {}

protected:
    void startElement(const char* name, const char** attributes) override {
        switch (depth()) {
            case 1:
                if (std::strcmp(name, "filelists") != 0) throw tinybind::err(1, "Root element name not match");
                return;
            case 2:
                current = nullptr;
                if (std::strcmp(name, "package") == 0) startPackage(attributes);
                return;
            case 3:
                if (current && std::strcmp(name, "file") == 0) {
                    if (used == files.size()) files.emplace_back();
                    FileEntry& f = files[used++];
                    const char* type = attribute(attributes, "type");
                    f.mode = !type                             ? 0
                             : std::strcmp(type, "dir") == 0   ? 0x4000
                             : std::strcmp(type, "ghost") == 0 ? 0xA000
                                                               : 0;
                    f.child.start(elementOffset());
                    collectText();
                    text = &f.child;
                }
                return;
            default:
                return;
        }
    }

    void endElement() override {
        if (depth() == 3) text = nullptr;
        if (depth() != 2 || !current) return;
        Package* package = current;
        current = nullptr;
        package->provideList.reserve(package->provideList.size() + used);
        for (std::size_t i = 0; i < used; ++i) {
            const std::string& path = required_text(*this, files[i].child, "file", "package");
            package->addProvide(DependencyPtr(new DependencyFile(path, files[i].mode, "", package)));
        }
    }

    void textNode(const std::string& node) override {
        if (text) text->addText(node);
    }

private:
    struct FileEntry {
        int mode = 0;
        Child child;
    };

    void startPackage(const char** attributes) {
        const char* pkgidText = attribute(attributes, "pkgid");
        const char* nameText = attribute(attributes, "name");
        const std::string pkgid = pkgidText ? pkgidText : "";
        const std::map<std::string, Package*>& packages = source.packagesByChecksum();
        auto found = packages.find(pkgid);
        if (found == packages.end())
            throw error(1, 1, 1, 2) << catalog_text("err_repodata_sync", source.primaryLocation,
                                                    source.filelistsLocation);
        Package* package = found->second;
        // The repository refused it (an ignore pattern): it takes no part in the run.
        if (package->source == nullptr) return;
        if (package->source != &source) {
            // An internal error of one line of its own, in place of the general internal-error text.
            error e(3, 1, 1, 2);
            e << "pkgid " << pkgid << " comes not from this source!"
              << " (this " << static_cast<const void*>(&source) << " pkgfromsource "
              << static_cast<const void*>(package->source);
            throw e;
        }
        if (StringPool::intern(nameText ? nameText : "") != package->name)
            throw error(1, 1, 1, 2) << catalog_text("err_repodata_sync2", source.primaryLocation,
                                                    source.filelistsLocation);
        current = package;
        used = 0;
    }

    SourceRepodata& source;
    Package* current = nullptr;
    // The file elements of the current package; kept from package to package.
    std::vector<FileEntry> files;
    std::size_t used = 0;
    Child* text = nullptr;
};

}  // namespace

void SourceRepodata::verify(const std::string& path, const repodata::Checksum& checksum, const std::string& location,
                            bool open) const {
    // The mirror's URL may carry the password of its credentials.
    const std::string repository = mask_url_passwords(fetcher.mirrors.front());
    const std::optional<digest::Algorithm> algorithm = digest::algorithm_named(checksum.type);
    if (!algorithm)
        throw error(1, 1, 1, 2) << catalog_text(open ? "err_repodata_open_checksum_type" : "err_repodata_checksum_type",
                                                location, repository, checksum.type);
    const std::optional<std::string> actual = digest::of_file(*algorithm, path);
    if (!actual) {
        const int err = errno;
        throw error(4, 1, 1, 2) << catalog_text("err_fileread2", path, errno_text(err));
    }
    if (*actual != checksum.value)
        throw error(1, 1, 1, 2) << catalog_text(
            open ? "err_repodata_open_checksum_mismatch" : "err_repodata_checksum_mismatch", location, repository,
            checksum.type, checksum.value, *actual);
}

void SourceRepodata::verifyFetched(const std::string& fetched, const repodata::FileChecksums& checksums,
                                   const std::string& location) const {
    if (!checksums.fetched.declared()) {
        Log::Line(1) << catalog_text("err_repodata_no_checksum", mask_url_passwords(fetcher.mirrors.front()), location);
        return;
    }
    try {
        verify(fetched, checksums.fetched, location, false);
    } catch (...) {
        // A downloaded copy that does not match is not left for anyone to take; a local
        // repository's own file is not this program's to remove.
        if (!SourceUrl::isLocal(fetcher.mainSourceUrl)) ::unlink(fetched.c_str());
        throw;
    }
}

void SourceRepodata::verifyUnpacked(const std::string& unpacked, const repodata::FileChecksums& checksums,
                                    const std::string& location) const {
    if (!checksums.open.declared()) return;
    try {
        verify(unpacked, checksums.open, location, true);
    } catch (...) {
        ::unlink(unpacked.c_str());
        throw;
    }
}

void SourceRepodata::doGetBrief() {
    // An index without a primary list names no packages at all: say so rather than fetch nothing.
    if (primaryLocation.empty()) throw tinybind::notfound("There is no data element of type 'primary' in tag 'repomd'");
    std::unique_ptr<RepodataCache> cache;
    // The kept list stands for the primary list of this checksum only; a list the index gives no
    // checksum of is read but not kept.
    const repodata::Checksum& listChecksum = primaryChecksums.fetched;
    const bool keyable = digest::algorithm_named(listChecksum.type) &&
                         listChecksum.value.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!cacheDirectory.empty() && listChecksum.declared() && keyable) {
        const Opsys host;
        cache = std::make_unique<RepodataCache>(cacheDirectory, fetcher.mirrors.front(),
                                                listChecksum.type + ":" + listChecksum.value, PRIMARY_READER_FORMAT,
                                                host.vendor() + " " + host.version());
        // The same packages as the list gave when it was kept, in the same order. Their checksums
        // wait in the kept list's text for the first look at the map.
        std::vector<RepodataCache::KeptPackage> kept;
        std::string& texts = keptTexts.emplace_back();
        if (cache->read(texts, kept)) {
            pendingChecksums.reserve(pendingChecksums.size() + kept.size());
            std::vector<Package*> fresh;
            fresh.reserve(kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i) {
                // The packages lie apart in memory: each is loaded some packages ahead.
                if (i + 16 < kept.size()) __builtin_prefetch(kept[i + 16].package.get(), 1);
                RepodataCache::KeptPackage& entry = kept[i];
                Package* package = entry.package.release();
                package->setType('u');
                fresh.push_back(package);
                pendingChecksums.emplace_back(entry.checksum, package);
            }
            repository->addNewPackages(fresh, this);
            if (Log::writes(3)) {
                for (const Package* package : fresh)
                    Log::Line(3) << "DEBUG: SourceRepodata (" << static_cast<const void*>(this) << "): add "
                                 << *package;
            }
            Log::Line(3) << "DEBUG: SourceRepodata: packages read from " << cache->path();
            return;
        }
        keptTexts.pop_back();
    }
    const std::string fetched = fetcher.getFile(primaryLocation, "", "");
    verifyFetched(fetched, primaryChecksums, primaryLocation);
    const Unpacked file = unpack(fetched, TMP_PRIMARY, "err_ungzip_repodata_primary", 4);
    if (!file.temporary.empty()) verifyUnpacked(file.temporary, primaryChecksums, primaryLocation);
    PrimaryReader reader(*this, file.path, cache != nullptr);
    read_document(reader, file);
    if (cache && reader.keptRecords()) cache->write(*reader.keptRecords(), reader.keptPackages());
}

const std::map<std::string, Package*>& SourceRepodata::packagesByChecksum() const {
    if (pendingChecksums.empty()) return checksums;
    for (const auto& [checksum, package] : pendingChecksums) checksums.insert_or_assign(std::string(checksum), package);
    pendingChecksums = {};
    keptTexts.clear();
    return checksums;
}

void SourceRepodata::noteChecksum(std::string_view checksum, Package* package) {
    packagesByChecksum();
    checksums.insert_or_assign(std::string(checksum), package);
}

void SourceRepodata::doGetFull() {
    if (filelistsLocation.empty()) {
        Log::Line(1) << "The repository index names no file lists; its packages have no file entries.";
        return;
    }
    const std::string fetched = fetcher.getFile(filelistsLocation, "", "");
    verifyFetched(fetched, filelistsChecksums, filelistsLocation);
    const Unpacked file = unpack(fetched, TMP_FILELIST, "err_ungzip_repodata_filelist", 1);
    if (!file.temporary.empty()) verifyUnpacked(file.temporary, filelistsChecksums, filelistsLocation);
    FilelistsReader reader(*this);
    read_document(reader, file);
}

void SourceRepodata::downloadPackage(const Package* package) {
    Log::Line(3) << "SourceRepodata: download " << package->getFileName();
    package->setFileName(fetcher.getFile(package->getFileName(), "", ""));
}
