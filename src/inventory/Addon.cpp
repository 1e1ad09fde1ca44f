#include "inventory/Addon.h"

#include <utility>

Addon::Addon(std::string addonId, std::string addonName, std::string addonVersion, bool isLazy)
    : id(std::move(addonId)), name(std::move(addonName)), version(std::move(addonVersion)), lazy(isLazy) {}

Addon::~Addon() = default;
