// The repomd.xml index of a yum repository that the user names as an additional source: any index
// is read or refused with an error. Only the primary list beside it holds a package, so an index
// that reads through to the brief list has found that list and gives exactly its one package.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceRepodata.h"

namespace {

const std::string& repository_dir() {
    static const std::string dir = [] {
        const std::string root = fuzz_support::scratch_dir() + "/repository";
        std::filesystem::create_directories(root + "/repodata");
        std::filesystem::create_directories(root + "/target");
        fuzz_support::write_file(
            root + "/repodata/primary.xml",
            "<?xml version=\"1.0\"?>\n"
            "<metadata xmlns=\"http://linux.duke.edu/metadata/common\" "
            "xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\">\n"
            "<package type=\"rpm\"><name>yum-alpha</name><arch>x86_64</arch>"
            "<version epoch=\"0\" ver=\"1.0\" rel=\"1\"/><checksum type=\"sha256\">abc</checksum>"
            "<size package=\"1024\" installed=\"2048\" archive=\"2100\"/><location href=\"yum-alpha.rpm\"/>"
            "<format><rpm:provides><rpm:entry name=\"yum-alpha\"/></rpm:provides></format></package>\n"
            "</metadata>\n");
        fuzz_support::write_file(root + "/repodata/filelists.xml",
                                 "<?xml version=\"1.0\"?>\n<filelists><package pkgid=\"abc\" name=\"yum-alpha\">"
                                 "<file>/usr/bin/yum-alpha</file></package></filelists>\n");
        return root;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string& root = repository_dir();
    fuzz_support::write_file(root + "/repodata/repomd.xml", fuzz_support::text_of(data, size));

    Repository repository;
    bool read = false;
    try {
        SourceRepodata source(&repository, root, "", "", root + "/target");
        source.getBrief();
        read = true;
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    if (read && (repository.packages.size() != 1 || std::strcmp(repository.packages.front()->name, "yum-alpha") != 0))
        fuzz_support::fail("an index read through gives other packages", "yum-alpha",
                           std::to_string(repository.packages.size()));
    for (Package* p : repository.packages) delete p;
    for (Package* p : repository.removed) delete p;
    return 0;
}
