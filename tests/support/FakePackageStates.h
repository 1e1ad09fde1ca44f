// Test-only: the package system's own database as a test sets it, answering the state queries that
// owed work asks before each step. A package it was not told of is installed, at whatever version
// was asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/Version.h"
#include "packages/InstalledPackageReader.h"
#include "packages/Source.h"

class FakePackageStates : public Source, public InstalledPackageReader {
public:
    explicit FakePackageStates(Repository* repository) : Source(repository) {}

    std::string getPkgVersionFromSystemDirectly(const std::string& name) override {
        const SystemPackageState state = stateOf(name);
        return state.status == SystemPackageState::INSTALLED ? state.version : std::string();
    }
    std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(
        const std::vector<std::string>& names) override {
        std::map<std::string, SystemPackageState> states;
        for (const std::string& name : names) states[name] = stateOf(name);
        return states;
    }
    int compareVersions(const std::string& a, const std::string& b) const override {
        return Version(a).compare(Version(b));
    }

    // The packages held otherwise than installed as asked.
    std::map<std::string, SystemPackageState> held;

protected:
    void doGetBrief() override {}
    void doGetFull() override {}

private:
    SystemPackageState stateOf(const std::string& name) const {
        const auto found = held.find(name);
        return found == held.end() ? SystemPackageState{SystemPackageState::INSTALLED, ""} : found->second;
    }
};
