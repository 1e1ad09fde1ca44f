// Yum metadata comes from repositories that the user names as additional sources: any primary
// and file-list document is read into packages or refused with an error, never anything else.
// The input is the primary document, optionally followed by "\n\x01\n" and the file lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceRepodata.h"

namespace {

// Kept for the whole process: the exit handler still needs it after static destruction began.
const std::string& repository_dir() {
    static const std::string* dir = [] {
        Log::consoleLevel = -1;
        char pattern[] = "/tmp/yum-metadata-fuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        auto* root = new std::string(made);
        std::filesystem::create_directories(*root + "/repodata");
        std::filesystem::create_directories(*root + "/target");
        std::ofstream(*root + "/repodata/repomd.xml")
            << "<?xml version=\"1.0\"?>\n<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n"
               "<data type=\"primary\"><location href=\"repodata/primary.xml\"/></data>\n"
               "<data type=\"filelists\"><location href=\"repodata/filelists.xml\"/></data>\n</repomd>\n";
        std::atexit([] { std::filesystem::remove_all(repository_dir()); });
        return root;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = repository_dir();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string::size_type cut = input.find("\n\x01\n");
    std::ofstream(root + "/repodata/primary.xml", std::ios::trunc) << input.substr(0, cut);
    std::ofstream(root + "/repodata/filelists.xml", std::ios::trunc)
        << (cut == std::string::npos ? std::string() : input.substr(cut + 3));

    Repository repository;
    try {
        SourceRepodata source(&repository, root, "", "", root + "/target");
        try {
            source.getBrief();
            source.getFull();
        } catch (const error&) {
        } catch (const tinybind::err&) {
        }
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    for (Package* p : repository.packages) delete p;
    for (Package* p : repository.removed) delete p;
    return 0;
}
