// Finishes what an earlier run of the installation left owed, from the ledger: the steps of each
// entry, each taken only once dpkg holds what it needs (the run's step table gives the order,
// installer/OwedSteps.h decides). An entry whose state shows it moot is written off; one that the
// run's own work removes or replaces is written off by that work; the admin may give it up; every
// other state is refused through the one refusal, which says what dpkg holds and the ways out
// (its words are installer/OwedWorkWords.h's).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/OpenWork.h"
#include "common/error.h"
#include "installer/OwedSteps.h"
#include "packages/InstalledPackageReader.h"
#include "packages/Package.h"

class ComponentManager;
class Installer;
class LedgerPen;
class MicroUpdateManager;
class Repository;

class OpenWorkFinisher : public owed_steps::EntrySteps {
public:
    // What the run's own work does to the product of an entry.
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
    // The intent of the run whose component requests are set in `components`.
    static RunIntent intentOf(const ComponentManager& components, const std::string& productId, bool abandons);

    // The patch manager may be null (the patch step is then left to the run's own); the component
    // manager tells what the run itself does (null: the run only finishes). What it takes is written
    // with the run's pen; one without a pen only reads (a listing, the check of a run's own step).
    // The give-up is the run's choice (none, one entry, all), filled by its front end.
    OpenWorkFinisher(Installer* installer, Repository* repository, MicroUpdateManager* patches,
                     const ComponentManager* components = nullptr, LedgerPen* pen = nullptr,
                     owed_steps::GiveUp giveUp = {});

    // Begins the finishing of a run that changes the system: forgets what was given up when the
    // admin asks, names what stays given up. The entries that owe steps, in the ledger's order.
    std::vector<OpenWork::Record> begin();
    // Whether begin() found owed work or forgot given-up work: the run did something of it.
    bool actedOn() const { return acted; }
    // The entry as the ledger holds it now (an earlier entry's steps may have written it off), with
    // the packages of its product as the run loaded it that it does not name itself.
    std::optional<OpenWork::Record> current(const OpenWork::Record& entry) const;
    // What the run's command is to the entry: the admin's give-up, or what its own work does to
    // the entry's product.
    owed_steps::Command commandFor(const OpenWork::Record& entry) const;

    // The steps of the walk (owed_steps::EntrySteps).
    owed_steps::Held held(const OpenWork::Record& entry) override;
    void repair(const OpenWork::Record& entry) override;
    unsigned take(const OpenWork::Record& entry, unsigned steps) override;
    void end(const OpenWork::Record& entry, unsigned next, owed_steps::Held held,
             const owed_steps::Decision& decision) override;

    // Once the run's own packages are resolved: the packages of each entry left to the run's own
    // package step must be among them (installed, or removed for a removal), and the owed post
    // actions it carries found, or the run is refused.
    void checkCovered(const cpkgs_t& resolved) const;
    // The steps this run gave up (--abandon-unfinished): it takes none of them itself.
    unsigned gaveUp() const { return givenUpNow; }

    // Before a step of the run's own entry (its post actions, its extensions): dpkg must hold what
    // the step needs, as for an entry that a later run finishes; else the refusal is raised.
    void checkOwnStep(const OpenWork::Record& entry, unsigned step);

    // For a run that changes nothing: one line for each entry, in the words the next run would
    // say of it (dpkg is read through the repository); changes nothing.
    static void tellPending(Repository& repository);
    // A line for each entry that owes work (with what the next update does of it, as dpkg holds its
    // packages now) and each that gave some up: what a listing or a status query shows.
    static std::vector<std::string> ledgerWords(Repository& repository);

private:
    // The entry with the packages of its product's release that it does not name.
    OpenWork::Record widened(OpenWork::Record entry) const;
    // What dpkg holds of each of the entry's packages, as read by held().
    std::map<std::string, SystemPackageState> readStates(const OpenWork::Record& entry) const;
    // The entry's refusal for a state that does not let its next step run.
    [[noreturn]] void refuseState(const OpenWork::Record& entry, unsigned next, owed_steps::Held held,
                                  const std::vector<owed_steps::Way>& ways) const;
    // Says once per entry that the run finishes it.
    void announce(const OpenWork::Record& entry);
    // The steps of the entry happened: written off, and told by a stop of this run before its own
    // package step (told() alone where the step wrote itself off).
    void took(const OpenWork::Record& entry, unsigned steps);
    void told(unsigned steps);
    // The owed post actions of the entry that the run takes now; the others stay owed.
    void takePost(const OpenWork::Record& entry, OpenWork& work);
    // The run's own package step installs the packages at the entry's release that dpkg does not hold.
    void bringToRelease(const std::vector<std::pair<std::string, std::string>>& missing);
    // The run's own package step removes what the entry still holds, when no loaded product does.
    void removeWhatIsLeft(const OpenWork::Record& entry, const std::vector<std::string>& present);

    // The run's pen; raises an internal error without one.
    LedgerPen& pen() const;

    LedgerPen* writer;
    Installer* installer;
    Repository* repository;
    MicroUpdateManager* patches;
    const ComponentManager* components;
    owed_steps::GiveUp giveUp;
    // Each entry left to the run's own package step, with its packages that the step must install
    // (name, version) or remove.
    struct Covered {
        OpenWork::Record entry;
        std::vector<std::pair<std::string, std::string>> missing;
        std::vector<std::string> present;
    };
    std::vector<Covered> covered;
    // The states read last, for the words of a refusal.
    std::map<std::string, SystemPackageState> lastStates;
    std::set<std::string> announced;
    unsigned givenUpNow = 0;
    // The owed steps this run took, for the words of a stop before its own package step.
    unsigned takenNow = 0;
    bool acted = false;
};
