#include "sources/SourceRepodata.h"

#include <unistd.h>

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/DependencyFile.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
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

// Removes the uncompressed copy once the document holds it; a copy that failed to parse stays
// for a look.
void drop_temporary(const Unpacked& file) {
    if (!file.temporary.empty()) fileops::remove(file.temporary);
}

std::int32_t number_attribute(const tinybind::Element& element, const char* name, const std::string& file) {
    try {
        return string_to_int(tinybind::get_attribute(element, name));
    } catch (error& e) {
        e.append(1, 1, 1, 2) << catalog_text("err_repodata_badnumber", file, tinybind::get_position_text(element));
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

    tinybind::Document index(fetcher.getFile("repodata/repomd.xml", "", ""));
    TiXmlElement* root = index.root("repomd");
    for (tinybind::child_iterator data(root, "data"); data; ++data) {
        const tinybind::Element location = tinybind::get_child_element(*data, "location");
        const std::string type = tinybind::get_optional_attribute(*data, "type");
        if (type == "primary") {
            primaryLocation = tinybind::get_attribute(location, "href");
        } else if (type == "filelists") {
            filelistsLocation = tinybind::get_attribute(location, "href");
        }
    }
}

SourceRepodata::~SourceRepodata() = default;

std::string SourceRepodata::makeDependencyText(const tinybind::Element& entry) const {
    const std::string name = tinybind::get_optional_attribute(entry, "name");
    const std::string flags = tinybind::get_optional_attribute(entry, "flags");
    if (name.empty()) throw error(1, 1, 1, 2) << catalog_text("err_repodata_depname", fetcher.mirrors.front());
    if (flags.empty()) return name;

    static const std::pair<const char*, const char*> relations[] = {
        {"LE", " <= "}, {"LT", " < "}, {"GE", " >= "}, {"GT", " > "}, {"EQ", " = "}};
    const char* relation = nullptr;
    for (const auto& r : relations)
        if (flags == r.first) relation = r.second;
    if (!relation) throw error(1, 1, 1, 2) << catalog_text("err_repodata_badcond", fetcher.mirrors.front(), flags);

    std::string text = name + relation;
    const std::string epoch = tinybind::get_optional_attribute(entry, "epoch");
    if (!epoch.empty()) text += epoch + ":";
    text += tinybind::get_optional_attribute(entry, "ver") + "-" + tinybind::get_optional_attribute(entry, "rel");
    return text;
}

void SourceRepodata::doGetBrief() {
    // An index without a primary list names no packages at all: say so rather than fetch nothing.
    if (primaryLocation.empty()) throw tinybind::notfound("There is no data element of type 'primary' in tag 'repomd'");
    const Unpacked file =
        unpack(fetcher.getFile(primaryLocation, "", ""), TMP_PRIMARY, "err_ungzip_repodata_primary", 4);
    tinybind::Document document(file.path);
    drop_temporary(file);
    TiXmlElement* root = document.root("metadata");

    const std::vector<std::string>* zeroEpochNames = zero_epoch_names(Opsys());
    static const struct {
        const char* element;
        void (Package::*add)(const char*);
    } lists[] = {{"rpm:provides", &Package::addProvide},
                 {"rpm:conflicts", &Package::addConflict},
                 {"rpm:obsoletes", &Package::addObsolete},
                 {"rpm:requires", &Package::addRequire}};

    for (tinybind::child_iterator it(root, "package"); it; ++it) {
        const tinybind::Element element(*it);
        const std::string name = tinybind::get_text(tinybind::get_child_element(element, "name"), false);
        const tinybind::Element version = tinybind::get_child_element(element, "version");
        std::string epoch = tinybind::get_optional_attribute(version, "epoch");
        if (epoch == "0" && !listed(zeroEpochNames, name)) epoch.clear();
        std::string versionText = epoch.empty() ? std::string() : epoch + ":";
        versionText +=
            tinybind::get_optional_attribute(version, "ver") + "-" + tinybind::get_optional_attribute(version, "rel");

        // Owned here until the repository takes it, so a malformed entry leaks nothing.
        auto owned = std::make_unique<RPMPackage>(name, versionText);
        RPMPackage* package = owned.get();
        package->setType('u');
        package->setArch(tinybind::get_text(tinybind::get_child_element(element, "arch"), false));
        const std::string checksum = tinybind::get_text(tinybind::get_child_element(element, "checksum"), false);
        package->size = number_attribute(tinybind::get_child_element(element, "size"), "package", file.path);
        const tinybind::Element time = tinybind::get_child_element(element, "time");
        package->setBuildTime(number_attribute(time, "build", file.path));
        package->installTime = number_attribute(time, "file", file.path);
        package->setFileName(
            tinybind::get_optional_attribute(tinybind::get_child_element(element, "location"), "href"));

        const tinybind::Element format = tinybind::get_child_element(element, "format");
        for (const auto& list : lists) {
            TiXmlElement* child = format.element->FirstChildElement(list.element);
            if (!child) continue;
            for (tinybind::child_iterator entry(child, "rpm:entry"); entry; ++entry)
                (package->*list.add)(makeDependencyText(*entry).c_str());
        }

        repository->addPackage(owned.release(), this);
        Log::Line(3) << "DEBUG: SourceRepodata (" << static_cast<const void*>(this) << "): add " << *package;
        packagesByChecksum[checksum] = package;
    }
}

void SourceRepodata::doGetFull() {
    if (filelistsLocation.empty()) {
        Log::Line(1) << "The repository index names no file lists; its packages have no file entries.";
        return;
    }
    const Unpacked file =
        unpack(fetcher.getFile(filelistsLocation, "", ""), TMP_FILELIST, "err_ungzip_repodata_filelist", 1);
    tinybind::Document document(file.path);
    drop_temporary(file);
    TiXmlElement* root = document.root("filelists");

    for (tinybind::child_iterator it(root, "package"); it; ++it) {
        const tinybind::Element element(*it);
        const std::string pkgid = tinybind::get_optional_attribute(element, "pkgid");
        const std::string name = tinybind::get_optional_attribute(element, "name");
        auto found = packagesByChecksum.find(pkgid);
        if (found == packagesByChecksum.end())
            throw error(1, 1, 1, 2) << catalog_text("err_repodata_sync", primaryLocation, filelistsLocation);
        Package* package = found->second;
        // The repository refused it (an ignore pattern): it takes no part in the run.
        if (package->source == nullptr) continue;
        if (package->source != this) {
            // An internal error of one line of its own, in place of the general internal-error text.
            error e(3, 1, 1, 2);
            e << "pkgid " << pkgid << " comes not from this source!"
              << " (this " << static_cast<const void*>(this) << " pkgfromsource "
              << static_cast<const void*>(package->source);
            throw e;
        }
        if (StringPool::intern(name) != package->name)
            throw error(1, 1, 1, 2) << catalog_text("err_repodata_sync2", primaryLocation, filelistsLocation);

        for (tinybind::child_iterator entry(element, "file"); entry; ++entry) {
            const std::string type = tinybind::get_optional_attribute(*entry, "type");
            const int mode = type == "dir" ? 0x4000 : type == "ghost" ? 0xA000 : 0;
            package->addProvide(
                DependencyPtr(new DependencyFile(tinybind::get_text(*entry, false), mode, "", package)));
        }
    }
}

void SourceRepodata::downloadPackage(const Package* package) {
    Log::Line(3) << "SourceRepodata: download " << package->getFileName();
    package->fileName = fetcher.getFile(package->getFileName(), "", "");
}
