/*
 * Reads the package list of one directory of a product build and fetches its packages when asked.
 * The constructor takes the directory and headers file from the build's description and points its
 * own copy of the fetcher there. The full read unpacks the headers through a pipe and hands each
 * record to the repository, and downloadPackage later uses the same fetcher. The build is held
 * weakly, so a source does not keep it alive.
 */
#include "sources/SourceVelmo.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/Package.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"

namespace {

// Writes the high half of each byte first, so 0x3f gives "3f" and the 16 bytes give 32 digits.
std::string md5_text(const unsigned char digest[16]) {
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0f];
    }
    return text;
}

// Error texts may end in line breaks, which would split the log line they are put into.
std::string without_final_newlines(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

SourceVelmo::SourceVelmo(Repository* repository, const FileFetcher& runFetcher,
                         const std::shared_ptr<SourceBuild>& owner, char k)
    : Source(repository), fetcher(runFetcher), build(owner), kind(k) {
    const SourceBuild& info = *checked_pointer<SourceBuild>(owner.get());
    // A build whose description was never read has no package directories.
    if (!info.hasDescription()) throw internal_error("SourceVelmo", 41);
    if (kind != 'b' && kind != 'u' && kind != 't') throw internal_error("SourceVelmo", 56);
    const SourceBuild::Directory directory = info.sourceDirectory(kind);
    // The headers file may be empty, and the full read then adds no packages; an empty directory
    // is an error.
    headersFile = directory.headersFile;
    if (directory.dir.empty()) throw internal_error("SourceVelmo", 60);

    const std::string& location = info.descriptionLocation();
    const std::string::size_type slash = location.rfind('/');
    // With the description at "/prod/a.inf3" and the directory "dist", the offset becomes
    // "/prod/dist"; a location without a slash gives "/dist".
    const std::string descriptionDir = slash == std::string::npos ? std::string() : location.substr(0, slash);
    fetcher.addSubdirsOffset(descriptionDir + "/" + directory.dir);
    name = info.sourceReleaseId();
    Log::Line(2) << "Use package source " << fetcher.mirrors.front() << fetcher.subdirsOffset;
}

SourceVelmo::~SourceVelmo() = default;

bool SourceVelmo::isDownloadable() const { return true; }

// An updates source of release "R1" prints as "VelmoSource_u_R1".
std::ostream& SourceVelmo::print(std::ostream& os) const { return os << "VelmoSource_" << kind << "_" << name; }

void SourceVelmo::setGpgCheck(bool check, const std::string& publicKey) {
    gpgCheck = check;
    gpgPublicKey = publicKey;
}

// The packages of a build are known at the brief stage from its description alone.
void SourceVelmo::doGetBrief() {}

void SourceVelmo::doGetFull() {
    Log::Line(2) << "Get full packages info from headers.";
    if (headersFile.empty()) return;

    // The result is the name of a local file, quoted below because it becomes part of a shell
    // command.
    const std::string local = fetcher.getFile(headersFile, "", "");
    // The headers stay compressed on disk: they are read record by record from the pipe.
    SystemCmd gunzip("gunzip  --stdout " + shell_quote(local), SystemCmd::READ, true);
    int lineCounter = 0;
    try {
        for (;;) {
            const int c = std::fgetc(gunzip.file);
            if (c == EOF) break;
            // White space between records is skipped here, so the end of the data is noticed
            // before a record is begun.
            if (std::isspace(c)) continue;
            // The character read ahead is put back, so that createFromCache sees the record from
            // its first letter.
            std::ungetc(c, gunzip.file);
            std::unique_ptr<Package> package(Package::createFromCache(gunzip.file, lineCounter));
            package->setType(kind);
            // A package left out by an ignore pattern belongs to no one.
            if (repository->addPackage(package.get(), this)) package.release();
        }
    } catch (const error& e) {
        // The log gets the file and the exact cause, while the caller gets only the general
        // message thrown below.
        Log::Line(0) << "Error: Unable to process " << local << ": " << without_final_newlines(e.getText());
        static Messages msgs;
        error failure(1, 1, 1, 3);
        failure << msgs.getMessage("err_prodpkg_read");
        throw failure;
    }
    // Reached only after the pipe has given its end of file; a bad record leaves through the throw
    // above.
    gunzip.finish();
}

// Packages that are not RPM packages, or whose size is 0, are passed over without an error, and
// their file name stays as it was.
void SourceVelmo::downloadPackage(const Package* package) {
    if (dynamic_cast<const RPMPackage*>(package) == nullptr) return;
    if (package->size == 0) {
        Log::Line(3) << "Warning: SourceVelmo::downloadPackage: getFileSize is 0 for " << package->name
                     << ", skip from downloading!";
        return;
    }
    Log::Line(3) << "Download";
    // The file name is the package's mutable cache: it now names the local copy.
    package->setFileName(fetcher.getFile(package->getFileName(), md5_text(package->md5), ""));
}

// Fixes the kind to 'b'; the separate type lets a distribution source be told from the other kinds
// by a cast.
SourceDistVelmo::SourceDistVelmo(Repository* repository, const FileFetcher& fetcher,
                                 const std::shared_ptr<SourceBuild>& build)
    : SourceVelmo(repository, fetcher, build, 'b') {}

SourceDistVelmo::~SourceDistVelmo() = default;
