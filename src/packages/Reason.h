// Why the resolver gave a package up: a requirement that nothing usable satisfies, or a clash
// with a package that the resolution keeps. Reasons are held by shared pointer and written to
// the log and to the dependency report.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "packages/Dependency.h"

class Package;

class Reason {
public:
    virtual ~Reason();
    // One line of text, without a line break.
    virtual void print(std::ostream& os) const = 0;
    std::string text() const;
};

using ReasonPtr = std::shared_ptr<Reason>;

// The package needs the dependency and no package that may be installed satisfies it.
class ReasonUnresolved : public Reason {
public:
    explicit ReasonUnresolved(DependencyPtr unresolved) : dependency(std::move(unresolved)) {}
    void print(std::ostream& os) const override;

    DependencyPtr dependency;
};

// The two packages cannot be installed together. Usually `package` is the one given up.
class ReasonClash : public Reason {
public:
    ReasonClash(const Package* first, const Package* second) : package(first), newlyInstalled(second) {}
    void print(std::ostream& os) const override;

    const Package* package;
    const Package* newlyInstalled;
};

std::ostream& operator<<(std::ostream& os, const Reason& reason);
