#include "installer/OwedSteps.h"

#include <algorithm>
#include <sstream>

namespace owed_steps {

namespace {

bool gone(Held held) { return held == Held::REMOVED || held == Held::CONFIG_FILES || held == Held::UNKNOWN; }

bool gives_up(Command command) { return command == Command::GIVE_UP_ONE || command == Command::GIVE_UP_ALL; }

Decision refused(std::vector<Way> ways) { return Decision{Transition::REFUSE, std::move(ways)}; }

Decision of(Transition transition) { return Decision{transition, {}}; }

Decision decide_install(unsigned next, Held held, Command command) {
    // The product was removed after its packages were in: nothing of it is left to finish.
    if (gone(held) && next != OpenWork::PACKAGES) return of(Transition::WRITE_OFF);
    // The run removes the product or installs another release: its own package step replaces it.
    if (command == Command::REMOVE || command == Command::UPGRADE) return of(Transition::REPLACE);
    // dpkg finishes what it unpacked first; what it then holds decides.
    if (held == Held::HALF_CONFIGURED) return of(Transition::REPAIR);
    if (held == Held::AT_RELEASE) return of(Transition::RUN);
    // Its packages are not (all) there at its release: only a package step that installs them gets
    // past it. While the entry's own package step is owed, the run's may be that step (an update
    // selects the release being installed, an add of the release's components takes it over): the
    // run's resolution shows whether it installs them. Later, only the earlier command again does.
    if (command == Command::INSTALL || next == OpenWork::PACKAGES) return of(Transition::COVER);
    std::vector<Way> ways;
    ways.push_back(Way::EARLIER_COMMAND);
    // A product that is not there is not removed.
    if (!gone(held)) ways.push_back(Way::REMOVE_PRODUCT);
    ways.push_back(Way::GIVE_UP_ONE);
    ways.push_back(Way::GIVE_UP_ALL);
    return refused(std::move(ways));
}

Decision decide_removal(Held held, Command command) {
    // A removal's steps run once its packages are gone.
    if (gone(held)) return of(Transition::RUN);
    // The run installs the product (again): the removal is undone by it.
    if (command == Command::INSTALL || command == Command::UPGRADE) return of(Transition::REPLACE);
    // The removal again removes what is left as it is, without a repair first (as dpkg -r does).
    if (command == Command::REMOVE) return of(Transition::COVER);
    // Never repaired: a repair would configure what the removal takes out.
    return refused({Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL});
}

}  // namespace

Held held_of(const std::vector<Seen>& packages, OpenWork::Kind kind) {
    if (packages.empty()) return kind == OpenWork::Kind::REMOVAL ? Held::REMOVED : Held::UNKNOWN;
    bool half = false, configFiles = false;
    unsigned installed = 0, atRelease = 0, newer = 0;
    for (const Seen& seen : packages) {
        switch (seen.status) {
            case SystemPackageState::HALF_WAY:
                half = true;
                break;
            case SystemPackageState::CONFIG_FILES:
                configFiles = true;
                break;
            case SystemPackageState::INSTALLED:
                ++installed;
                if (seen.order == 0) ++atRelease;
                if (seen.order > 0) ++newer;
                break;
            case SystemPackageState::ABSENT:
                break;
        }
    }
    if (half) return Held::HALF_CONFIGURED;
    if (installed == 0) return configFiles ? Held::CONFIG_FILES : Held::REMOVED;
    if (installed < packages.size()) return Held::OTHER_RELEASE;
    // A removal records no versions: what is there is what it removes.
    if (kind == OpenWork::Kind::REMOVAL || atRelease == installed) return Held::AT_RELEASE;
    return newer == installed ? Held::NEWER_RELEASE : Held::OTHER_RELEASE;
}

bool precondition_met(OpenWork::Kind kind, Held held) {
    switch (kind) {
        case OpenWork::Kind::INSTALL:
            return held == Held::AT_RELEASE;
        case OpenWork::Kind::REMOVAL:
            return held == Held::REMOVED || held == Held::CONFIG_FILES;
        case OpenWork::Kind::ASIDE:
            return false;
    }
    return false;
}

Decision decide(OpenWork::Kind kind, unsigned next, Held held, Command command) {
    if (gives_up(command)) return of(Transition::GIVE_UP);
    // What an unreadable ledger owed is unknown: the admin looks into it and gives it up.
    if (kind == OpenWork::Kind::ASIDE) return refused({Way::GIVE_UP_ALL});
    // Nothing is known of its packages: neither taken nor written off, whatever the run does.
    if (held == Held::UNKNOWN) return refused({Way::GIVE_UP_ONE, Way::GIVE_UP_ALL});
    // A newer release fully installed over it: nothing of it is left to do.
    if (held == Held::NEWER_RELEASE) return of(Transition::WRITE_OFF);
    return kind == OpenWork::Kind::INSTALL ? decide_install(next, held, command) : decide_removal(held, command);
}

std::vector<Way> failure_ways(OpenWork::Kind kind) {
    switch (kind) {
        case OpenWork::Kind::INSTALL:
            return {Way::UPDATE, Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL};
        case OpenWork::Kind::REMOVAL:
            return {Way::UPDATE, Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL};
        case OpenWork::Kind::ASIDE:
            break;
    }
    return {Way::GIVE_UP_ALL};
}

bool adds_components(const OpenWork::Record& entry) {
    if (entry.kind != OpenWork::Kind::INSTALL) return false;
    const auto versioned = [](const auto& package) { return !package.second.empty(); };
    return std::any_of(entry.packages.begin(), entry.packages.end(), versioned) &&
           !std::all_of(entry.packages.begin(), entry.packages.end(), versioned);
}

std::vector<Way> failure_ways(const OpenWork::Record& entry) {
    std::vector<Way> ways = failure_ways(entry.kind);
    if (adds_components(entry))
        ways.insert(std::find(ways.begin(), ways.end(), Way::REMOVE_PRODUCT), Way::REMOVE_ADDED);
    return ways;
}

Decision decide(const OpenWork::Record& entry, unsigned next, Held held, Command command) {
    Decision decision = decide(entry.kind, next, held, command);
    // A way whose real command would meet the same refusal is no way out.
    std::erase_if(decision.ways, [&](Way way) {
        const Command replayed = command_for(way_command(way, entry), entry, product_as_held(held));
        return decide(entry.kind, next, held, replayed).transition == Transition::REFUSE;
    });
    return decision;
}

GiveUp GiveUp::of(bool abandons, const std::string& entry) {
    if (!abandons) return GiveUp{};
    return entry.empty() ? GiveUp{Which::ALL, {}} : GiveUp{Which::ONE, entry};
}

std::string entry_value(const OpenWork::Record& entry) {
    switch (entry.kind) {
        case OpenWork::Kind::ASIDE:
            return entry.kept;
        case OpenWork::Kind::REMOVAL:
            return "removal:" + entry.productId + ":" + entry.version;
        case OpenWork::Kind::INSTALL:
            break;
    }
    return entry.productId + ":" + entry.version;
}

bool names_entry(const std::string& value, const OpenWork::Record& entry) {
    if (value == entry_value(entry)) return true;
    return entry.kind == OpenWork::Kind::INSTALL && value == "install:" + entry_value(entry);
}

bool same_release(const std::string& a, const std::string& b) {
    // The Debian revision follows the last '-'; an epoch goes before the upstream version.
    const auto upstream = [](const std::string& version) {
        std::string text = version.substr(0, version.rfind('-'));
        const std::string::size_type colon = text.find(':');
        return colon == std::string::npos ? text : text.substr(colon + 1);
    };
    return !a.empty() && !b.empty() && upstream(a) == upstream(b);
}

Command command_for(const RunCommand& run, const OpenWork::Record& entry, const ProductWork& work) {
    if (run.giveUp.which == GiveUp::Which::ALL) return Command::GIVE_UP_ALL;
    if (run.giveUp.which == GiveUp::Which::ONE && names_entry(run.giveUp.entry, entry)) return Command::GIVE_UP_ONE;
    const bool updates = run.name == "update";
    const Command finishing = updates ? (run.clearsGivenUp ? Command::CLEAR : Command::UPDATE) : Command::ADD;
    if (entry.kind == OpenWork::Kind::ASIDE || entry.productId.empty()) return finishing;
    if (run.productId == entry.productId) {
        // The removal again removes what is left of a product it did not load (its key package is
        // gone), and of a removal left half-way.
        if (run.name == "remove" && (run.removesBase || !work.loaded || entry.kind == OpenWork::Kind::REMOVAL))
            return Command::REMOVE;
        // The installation of the entry's release installs it, also where the key package is
        // installed: its packages are brought to the release.
        if ((run.name == "install" || run.name == "upgrade") && same_release(run.version, entry.version))
            return Command::INSTALL;
    }
    if (work.removesProduct) return Command::REMOVE;
    if (!work.installsVersion.empty())
        return same_release(work.installsVersion, entry.version) ? Command::INSTALL : Command::UPGRADE;
    return finishing;
}

RunCommand way_command(Way way, const OpenWork::Record& entry) {
    RunCommand run;
    run.name = "update";
    switch (way) {
        case Way::UPDATE:
            break;
        case Way::EARLIER_COMMAND: {
            // The command word of the line the entry remembers, and the release it is about.
            std::istringstream words(entry.command);
            std::string word;
            run.name.clear();
            while (run.name.empty() && words >> word)
                if (word == "install" || word == "upgrade" || word == "update" || word == "add" || word == "remove")
                    run.name = word;
            run.productId = entry.productId;
            if (run.name == "install" || run.name == "upgrade") run.version = entry.version;
            break;
        }
        case Way::REMOVE_PRODUCT:
            run.name = "remove";
            run.productId = entry.productId;
            run.removesBase = true;
            break;
        case Way::REMOVE_ADDED:
            run.name = "remove";
            run.productId = entry.productId;
            break;
        case Way::GIVE_UP_ONE:
            run.giveUp = GiveUp::of(true, entry_value(entry));
            break;
        case Way::GIVE_UP_ALL:
            run.giveUp = GiveUp::of(true);
            break;
    }
    return run;
}

ProductWork product_as_held(Held held) {
    ProductWork work;
    work.loaded = !gone(held);
    return work;
}

const char* name_of(Held held) {
    switch (held) {
        case Held::AT_RELEASE:
            return "installed at its release";
        case Held::OTHER_RELEASE:
            return "another release";
        case Held::NEWER_RELEASE:
            return "a newer release";
        case Held::HALF_CONFIGURED:
            return "half-configured";
        case Held::REMOVED:
            return "removed";
        case Held::CONFIG_FILES:
            return "config-files only";
        case Held::UNKNOWN:
            return "unknown";
    }
    return "?";
}

const char* name_of(Command command) {
    switch (command) {
        case Command::INSTALL:
            return "install";
        case Command::ADD:
            return "add";
        case Command::REMOVE:
            return "remove";
        case Command::UPDATE:
            return "update";
        case Command::UPGRADE:
            return "upgrade";
        case Command::GIVE_UP_ONE:
            return "give up one";
        case Command::GIVE_UP_ALL:
            return "give up all";
        case Command::CLEAR:
            return "clear";
    }
    return "?";
}

const char* name_of(Transition transition) {
    switch (transition) {
        case Transition::RUN:
            return "run";
        case Transition::REPAIR:
            return "repair";
        case Transition::COVER:
            return "cover";
        case Transition::WRITE_OFF:
            return "write off";
        case Transition::REPLACE:
            return "replace";
        case Transition::GIVE_UP:
            return "give up";
        case Transition::REFUSE:
            return "refuse";
    }
    return "?";
}

const char* name_of(Way way) {
    switch (way) {
        case Way::UPDATE:
            return "update";
        case Way::EARLIER_COMMAND:
            return "earlier command";
        case Way::REMOVE_PRODUCT:
            return "remove product";
        case Way::REMOVE_ADDED:
            return "remove what it added";
        case Way::GIVE_UP_ONE:
            return "give up one";
        case Way::GIVE_UP_ALL:
            return "give up all";
    }
    return "?";
}

}  // namespace owed_steps
