// Finishes what an earlier run of the installation left unfinished, from its record: the steps it
// still owes, in their order, before the run does anything of its own. A run whose own work
// removes or replaces what the record belongs to writes it off instead, and so does the admin who
// gives the owed work up.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/OpenWork.h"
#include "common/error.h"
#include "packages/Package.h"

class ComponentManager;
class Installer;
class MicroUpdateManager;
class Repository;

class OpenWorkFinisher {
public:
    // What the run's own work does to the product of an open record.
    struct RunIntent {
        // Every component of the product leaves the system (or its base component does).
        bool removesProduct = false;
        // A release of the product, other than the installed one, that the run installs or upgrades
        // to (empty: none).
        std::string installsVersion;
        // The admin gives the owed work up (--abandon-unfinished).
        bool abandons = false;
        // The components of the product that the run removes: their owed actions go with them.
        std::set<std::string> removedComponents;
    };
    enum class Verdict { FINISH, WRITE_OFF, ABANDON };
    // Whether the run finishes the record, writes it off as replaced by its own work, or gives it up.
    static Verdict judge(const OpenWork::Record& record, const RunIntent& intent);
    // The intent of the run whose component requests are set in `components`.
    static RunIntent intentOf(const ComponentManager& components, const std::string& productId, bool abandons);

    // The patch manager may be null (the patch step is then left to the run's own); the component
    // manager tells what the run itself does (null: the run only finishes).
    OpenWorkFinisher(Installer* installer, Repository* repository, MicroUpdateManager* patches,
                     const ComponentManager* components = nullptr);

    // For a run that changes the system: says in one line what an earlier run left and takes the
    // steps it owes, or writes them off. True when there was a record, whatever was left of it.
    // A step that fails again ends the run with the refusal that names the ways out.
    bool finish();
    // Once the run's own packages are resolved: the owed packages that are still missing must be
    // among them (the run's own package step takes the record over, with the owed post actions it
    // carries, each of which must be found), or the run is refused.
    void checkCovered(const cpkgs_t& resolved) const;
    // For a run that changes nothing: says in one line that the next installation finishes what an
    // earlier run left; changes nothing.
    static void tellPending();
    // The refusal of a run because of the open record: what was left, why this run cannot go on
    // (`why`, one line) and the ways out.
    // An entry that owed nothing when this run began was left by this run: the refusal says so,
    // and not that an earlier run left it.
    static std::string refusal(const OpenWork::Record& record, const std::string& file, const std::string& why);
    // What the ledger owed when this run began; none (the start of no run known) makes every entry
    // an earlier run's.
    static void noteRunStart(std::optional<OpenWork::Ledger> ledger);
    // One line for each entry with steps given up: named by every run until the admin clears them.
    static void tellGivenUp(const OpenWork::Ledger& ledger, const std::string& file);
    // A line for each entry that owes work and each that gave some up: what a listing or a status
    // query shows.
    static std::vector<std::string> ledgerWords();
    // The steps this run gave up (--abandon-unfinished): it takes none of them itself.
    unsigned gaveUp() const { return givenUpNow; }
    // A failing patch follow-up, as the refusal of the entry that owes it.
    static error followUpRefusal(const error& failure, OpenWork& work);

private:
    // Finishes the entry, or writes it off; true when its packages wait for the run's own package
    // step (checkCovered).
    bool finishEntry(const OpenWork::Record& entry, OpenWork& work);

    Installer* installer;
    Repository* repository;
    MicroUpdateManager* patches;
    const ComponentManager* components;
    // The record being finished and the owed packages the repair did not bring.
    std::optional<OpenWork::Record> record;
    std::vector<std::pair<std::string, std::string>> missing;
    // The packages the record's removal owes that are still installed.
    std::vector<std::string> present;
    unsigned givenUpNow = 0;
};
