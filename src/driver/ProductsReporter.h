// The products that the installation source offers, each once, in the order of their first
// release.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "common/Reporter.h"
#include "common/checked_pointer.h"

class Release;

class ProductsReporter : public Reporter {
public:
    explicit ProductsReporter(const std::vector<std::shared_ptr<Release>>* releases)
        : Reporter(CODE_OK, "", ""), releases(releases) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const std::vector<std::shared_ptr<Release>>> releases;
};
