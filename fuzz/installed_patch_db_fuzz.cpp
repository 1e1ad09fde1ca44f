// The installed-patch database lies in the home directory and may be damaged: any file loads into
// product records or is refused with an error, and a second load of the same file adds nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "run/MUInstalledDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string file = fuzz_support::scratch_dir() + "/microupdates.xml";
    fuzz_support::write_file(file, fuzz_support::text_of(data, size));
    MUInstalledDB db;
    try {
        db.load_db_from_file(file);
    } catch (const error&) {
        return 0;
    } catch (const tinybind::err&) {
        return 0;
    }
    if (db.dirty) fuzz_support::fail("fresh load marked as changed", "", "");
    const std::size_t products = db.products.size();
    std::size_t patches = 0;
    for (const MUInstalledDB::product_t& product : db.products) {
        patches += product.patches.size();
        if (db.find(product.id, product.version) == db.products.end())
            fuzz_support::fail("loaded product not found", product.id, product.version);
    }
    db.load_db_from_file(file);
    if (db.products.size() != products) fuzz_support::fail("second load added products", "", "");
    std::size_t again = 0;
    for (const MUInstalledDB::product_t& product : db.products) again += product.patches.size();
    if (again != 2 * patches) fuzz_support::fail("second load lost or made up patches", "", "");
    return 0;
}
