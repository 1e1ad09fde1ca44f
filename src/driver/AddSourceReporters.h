// Listings of additional package sources: the kinds this host accepts, and the sources that the
// run was given (without their credentials).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "common/checked_pointer.h"
#include "driver/Options.h"

// One kind of additional source: its name, whether its URL is a network or a local location,
// and whether it can take a user name and password.
struct AdditionalSourceType {
    enum { URL_NETWORK = 0, URL_LOCAL = 1 };
    std::string name;
    int urlKind;
    bool authentication;
};

class AddSourceTypesReporter : public Reporter {
public:
    AddSourceTypesReporter() : Reporter(CODE_OK, "", "") {}

    // The kinds of source of the detected (or overridden) host.
    std::ostream& put(std::ostream& out) const override;
    std::ostream& putTypes(std::ostream& out, const std::vector<AdditionalSourceType>& types) const;

    // The kinds of source for a host of the given vendor: none on Debian and Ubuntu.
    static std::vector<AdditionalSourceType> typesFor(const std::string& vendor);
};

class AddSourcesReporter : public Reporter {
public:
    explicit AddSourcesReporter(const std::vector<Options::SourceSpec>* sources)
        : Reporter(CODE_OK, "", ""), sources(sources) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const std::vector<Options::SourceSpec>> sources;
};
