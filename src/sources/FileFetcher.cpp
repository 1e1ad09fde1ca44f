#include "sources/FileFetcher.h"

#include <boost/format.hpp>
#include <memory>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "sources/Downloader.h"
#include "sources/SourceUrl.h"

namespace {

// Names come from inventory, package lists and metadata, and are joined to the target directory or
// to the source tree: the joined name must not climb out with "..", and the caller's own name must
// not be absolute. The offset may begin with '/' (a build description at the top of the source
// gives one), which the join keeps below the directory.
bool climbs_out(const std::string& name) {
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

void check_name(const std::string& own, const std::string& joined) {
    if (joined.empty() || (!own.empty() && own[0] == '/') || climbs_out(joined)) {
        error e(1, 1, 1, 2);
        e << catalog_text("err_unsafe_file_name", joined);
        throw e;
    }
}

}  // namespace

FileFetcher::FileFetcher(const std::string& source, const std::string& target)
    : mainSourceUrl(source), targetDir(target), renderer(DownloadProgressRenderer::create()) {
    if (targetDir.empty() || targetDir.back() != '/') targetDir += '/';
    mirrors.push_back(SourceUrl::getDirUrl(mainSourceUrl));
    Log::Line(2) << "FileFetcher new object: "
                 << "target_dir=" << targetDir << ", "
                 << "main_source_url=" << mainSourceUrl;
}

FileFetcher::FileFetcher(const FileFetcher& other)
    : mirrors(other.mirrors),
      mainSourceUrl(other.mainSourceUrl),
      targetDir(other.targetDir),
      subdirsOffset(other.subdirsOffset),
      user(other.user),
      password(other.password),
      renderer(DownloadProgressRenderer::create()) {}

FileFetcher& FileFetcher::operator=(const FileFetcher& other) {
    if (this == &other) return *this;
    mirrors = other.mirrors;
    mainSourceUrl = other.mainSourceUrl;
    targetDir = other.targetDir;
    subdirsOffset = other.subdirsOffset;
    user = other.user;
    password = other.password;
    renderer = DownloadProgressRenderer::create();
    return *this;
}

void FileFetcher::addSubdirsOffset(const std::string& offset) {
    if (offset.empty()) return;
    subdirsOffset += offset;
    if (subdirsOffset.back() != '/') subdirsOffset += '/';
    Log::Line(3) << "FileFetcher: current subdirs offset is " << subdirsOffset;
}

void FileFetcher::setTotalProgress(const std::shared_ptr<ProgressValue<unsigned int>>& total) {
    renderer->observeTotal(total);
}

std::string FileFetcher::getFile(const std::string& file, const std::string& md5, const std::string& localName) {
    Log::Line(2) << "FileFetcher: get file (" << subdirsOffset << ")/" << file;
    const std::string relative = subdirsOffset + file;

    std::string checked;
    std::string result;
    if (SourceUrl::isLocal(mainSourceUrl)) {
        check_name(file, relative);
        checked = mirrors.front() + relative;
        result = checked;
    } else {
        std::string stored = localName.empty() ? relative : localName;
        for (char& c : stored)
            if (std::string(":*?<>|").find(c) != std::string::npos) c = '_';
        check_name(localName.empty() ? file : localName, stored);
        result = targetDir + stored;

        DownloadProgressScope scope(renderer, relative);
        if (!md5.empty()) {
            Log::Line(3) << "FileFetcher: calculate md5sum of " << result;
            if (get_file_md5(result) == md5) {
                scope.completed = true;
                scope.finish();
                return result;
            }
        }

        checked = result + ".tmp";
        std::unique_ptr<Downloader> downloader(Downloader::create(checked, relative));
        renderer->observeFile(downloader->bytes, downloader->attempts);
        for (const std::string& mirror : mirrors) downloader->addMirror(mirror);
        if (!user.empty()) {
            Log::Line(3) << "FileFetcher: set auth for downloader: user=" << user;
            downloader->setAuth(user, password);
        }
        downloader->save();
        downloader.reset();
        scope.finish();
    }

    if (!fileops::is_file(checked)) {
        error e(4, 2, 1, 1);
        e << catalog_text("err_misfile", checked);
        throw e;
    }
    if (!md5.empty()) {
        const std::string digest = get_file_md5(checked);
        if (digest != md5) {
            Log::Line(2) << "MD5 mismatch: " << digest;
            error e(4, 1, 1, 2);
            e << catalog_text("err_mk5check", checked);
            throw e;
        }
    }
    if (checked != result) {
        if (fileops::exists(result)) fileops::remove(result);
        fileops::rename(checked, result);
    }
    return result;
}
