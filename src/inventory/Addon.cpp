#include "inventory/Addon.h"

#include <utility>

Addon::Addon() = default;

Addon::Addon(std::string addonId) : id(std::move(addonId)) {}

Addon::~Addon() = default;
