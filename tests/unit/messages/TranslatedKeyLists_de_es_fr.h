// The keys of the German, Spanish and French catalogs: every key of the English catalogs, which
// beside the shared lists also hold the installer's own checks and one web confirmation.
#pragma once

#include <string>
#include <vector>

#include "messages/TranslatedKeyLists.h"

namespace catalog_keys {

inline const std::vector<std::string> kGeneralDeEsFr = kGeneral;
inline const std::vector<std::string> kWebDeEsFr = [] {
    auto keys = kWeb;
    keys.push_back("web_confirm_continue_upgrade");
    return keys;
}();
inline const std::vector<std::string> kErrorsDeEsFr = [] {
    auto keys = kErrors;
    keys.insert(keys.end(), {"err_unsafe_file_name", "err_ext_install_failed"});
    return keys;
}();

}  // namespace catalog_keys
