// The catalogs' tables in fill order, for the catalog lint.
#pragma once

#include <span>

#include "messages/Messages.h"

#define SETWRIGHT_DECLARE_TABLES(lang)                              \
    std::span<const CatalogEntry> catalog_table_##lang##_general(); \
    std::span<const CatalogEntry> catalog_table_##lang##_web();     \
    std::span<const CatalogEntry> catalog_table_##lang##_errors();
SETWRIGHT_DECLARE_TABLES(en)
SETWRIGHT_DECLARE_TABLES(ja)
SETWRIGHT_DECLARE_TABLES(nl)
#undef SETWRIGHT_DECLARE_TABLES

// Errors the installer adds to the English error catalog for its own checks.
std::span<const CatalogEntry> catalog_table_en_errors_own();

// Texts the installer adds to the English general catalog for its own messages.
std::span<const CatalogEntry> catalog_table_en_general_own();
