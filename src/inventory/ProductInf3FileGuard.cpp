/*
 * Detects whether a build description changed during a run by comparing the MD5 of two downloads.
 * The constructor takes the first checksum; finish(), called directly or by the destructor, takes
 * the second and sets the shared buildChanged flag on a difference.
 */
#include "inventory/ProductInf3FileGuard.h"

#include <exception>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/md5.h"
#include "messages/CatalogText.h"

bool ProductInf3FileGuard::buildChanged = false;

ProductInf3FileGuard::ProductInf3FileGuard(const FileFetcher& fetcher_, const std::string& location_)
    : fetcher(fetcher_), location(location_) {
    localPath = fetcher.getFile(location, "", "");
    md5 = get_file_md5(localPath);
    // Throwing here means no destructor runs, so no second download follows a failed first one.
    if (md5.empty()) {
        error e(4, 1, 1, 2);
        e << catalog_text("err_md5_pre", localPath);
        throw e;
    }
}

ProductInf3FileGuard::~ProductInf3FileGuard() {
    // While an error leaves the flow, a second download would only delay its report.
    if (finished || std::uncaught_exceptions() > 0) return;
    try {
        finish();
    } catch (const error& e) {
        Log::Line(0) << "Error: " << e.getReport();
    } catch (const std::exception& e) {
        Log::Line(0) << "Error: " << e.what();
    } catch (...) {
        Log::Line(0) << "Error: the build description " << location << " could not be checked again";
    }
}

void ProductInf3FileGuard::finish() {
    if (finished) return;
    // Set before the download: if that throws out of finish(), the destructor will not try again.
    finished = true;
    // An interrupted run ends without the comparison, leaving buildChanged as it was.
    if (is_interrupted()) return;

    // The console already shows the end of the run; this download draws no progress line there.
    fetcher.renderer->quiet = true;
    const std::string path = fetcher.getFile(location, "", "");
    const std::string fresh = get_file_md5(path);
    if (fresh.empty()) {
        Log::Line(0) << catalog_text("err_chk_md5") << path;
        return;
    }
    if (fresh != md5) {
        Log::Line(0) << catalog_text("new_build_avail");
        buildChanged = true;
    }
    Log::Line(2) << "ProductInf3FileGuard destroyed. Build " << (buildChanged ? "changed" : "didn't change");
}
