/*
 * Checks which ledger entry, if any, counts as the unfinished installation of a given product. A
 * table pairs small ledgers with a product name and the record that driver::owed_installation()
 * must return. Removals, entries with no remaining work and entries of other products must not be
 * returned, wherever they stand.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/OpenWork.h"
#include "driver/OwedEntry.h"

namespace {

// Leaves the kind at its default, which the lookup treats as an installation; the removal record
// below has to set its kind explicitly.
OpenWork::Record entry(const std::string& productId, const std::string& version, unsigned remaining) {
    OpenWork::Record record;
    record.productId = productId;
    record.version = version;
    record.command = "installer install " + productId;
    record.remaining = remaining;
    return record;
}

// Each product release has its own entry: what the command about one product sees is its own
// entry, whichever entries of other products stand before it (and with them gone, the same).
TEST(OwedEntry, ACommandSeesTheEntryOfItsOwnProductOnly) {
    const OpenWork::Record velmo = entry("velmo", "18.5.0", OpenWork::POST);
    const OpenWork::Record backup = entry("backup", "2.1", OpenWork::PACKAGES | OpenWork::POST);
    // Names packages but no product, so the row with an empty product name also shows that an
    // unset product does not match it.
    OpenWork::Record removal;
    removal.kind = OpenWork::Kind::REMOVAL;
    removal.removals = {"velmo-mail"};
    removal.remaining = OpenWork::PACKAGES;
    // Nothing remains and POST is recorded as given up, so this entry no longer owes anything.
    OpenWork::Record givenUp = entry("velmo", "18.5.0", 0);
    givenUp.givenUp = OpenWork::POST;

    struct Case {
        const char* what;
        OpenWork::Ledger ledger;
        const char* product;
        const OpenWork::Record* expected;
    } cases[] = {
        {"the product's entry alone", {velmo}, "velmo", &velmo},
        {"another product's entry first", {backup, velmo}, "velmo", &velmo},
        {"another product's entry after", {velmo, backup}, "velmo", &velmo},
        {"the other product of the same ledger", {velmo, backup}, "backup", &backup},
        {"only another product owes", {backup}, "velmo", nullptr},
        {"a removal is not the product's installation", {removal}, "velmo", nullptr},
        {"a removal first", {removal, velmo}, "velmo", &velmo},
        {"given up owes nothing", {givenUp, backup}, "velmo", nullptr},
        {"no product asked", {velmo, removal}, "", nullptr},
        {"no entry", {}, "velmo", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<OpenWork::Record> found = driver::owed_installation(c.ledger, c.product);
        // Stops before the next line could dereference an empty optional.
        ASSERT_EQ(c.expected != nullptr, found.has_value()) << c.what;
        if (c.expected) EXPECT_EQ(*c.expected, *found) << c.what;
    }
}

}  // namespace
