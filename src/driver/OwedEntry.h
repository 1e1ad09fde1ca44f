// Which entry of the ledger a command is about: each product release has its own, so a run looks
// at the one of the product it works on and never at another product's.
#pragma once

#include <optional>
#include <string>

#include "common/OpenWork.h"

namespace driver {

// The installation of the product that still owes a step; none when there is none. A removal's
// entry is not the product's installation.
std::optional<OpenWork::Record> owed_installation(const OpenWork::Ledger& ledger, const std::string& productId);
// The same, in the installer's own ledger (only looked at: setting a ledger aside is the run's).
std::optional<OpenWork::Record> owed_installation(const std::string& productId);

}  // namespace driver
