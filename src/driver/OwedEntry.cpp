/*
 * Finds the first ledger entry that records an installation of the given product with work
 * remaining, and returns it by value; an empty product id matches nothing.
 */
#include "driver/OwedEntry.h"

namespace driver {

std::optional<OpenWork::Record> owed_installation(const OpenWork::Ledger& ledger, const std::string& productId) {
    if (productId.empty()) return std::nullopt;
    for (const OpenWork::Record& entry : ledger) {
        if (entry.kind == OpenWork::Kind::INSTALL && entry.productId == productId && entry.remaining != 0) return entry;
    }
    return std::nullopt;
}

std::optional<OpenWork::Record> owed_installation(const std::string& productId) {
    return owed_installation(OpenWork().entries(), productId);
}

}  // namespace driver
