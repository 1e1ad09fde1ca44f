// The deprecated mirroring work mode: copies chosen builds of a remote installation source into the
// target directory.
#include "common/ReportError.h"
#include "common/error.h"
#include "driver/Driver.h"
#include "driver/Options.h"
#include "inventory/BuildManager.h"
#include "inventory/Mirror.h"
#include "messages/CatalogText.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

void run_mirror_mode() {
    const Options& options = Options::instance();
    const std::string& location = options.source.getUrl();
    ReportError::set_source_url(location);
    // A local source has nothing to copy: its files would be read in place.
    if (SourceUrl::isLocal(location)) {
        error e(2, 1, 1, 2);
        e << catalog_text("err_mirr_src");
        throw e;
    }
    FileFetcher fetcher(location, options.target);
    BuildManager inventory(fetcher, SourceUrl::getFileName(location));
    Mirror mirror(fetcher, options.mirrorBuilds);
    inventory.accept(mirror);
    mirror.run();
}
