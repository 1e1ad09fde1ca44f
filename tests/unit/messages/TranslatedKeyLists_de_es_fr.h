// The keys of the German, Spanish and French catalogs: every key of the English catalogs, which
// beside the shared lists also hold the installer's own checks and one web confirmation.
#pragma once

#include <string>
#include <vector>

#include "messages/TranslatedKeyLists.h"

namespace catalog_keys {

inline std::vector<std::string> with_keys(std::vector<std::string> keys, std::initializer_list<const char*> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

inline const std::vector<std::string> kGeneralDeEsFr = kGeneral;
inline const std::vector<std::string> kWebDeEsFr = with_keys(kWeb, {"web_confirm_continue_upgrade"});
inline const std::vector<std::string> kErrorsDeEsFr =
    with_keys(kErrors, {"err_unsafe_file_name", "err_ext_install_failed"});

}  // namespace catalog_keys
