/*
 * Carries post actions between loaded components and the ledger's records. On the way out, name()
 * turns a loaded action into a record entry of product, version, build, component, index and
 * digest, and keep() stores the build descriptions those digests stand for. On the way back,
 * find() resolves each entry to a command, from the kept description or else from a loaded build
 * with the same digest, and refuses when neither serves. An index means something only within the
 * description it was counted in, so keep() has to run before a later run can resolve entries whose
 * build is no longer loaded.
 */
#include "installer/OwedActions.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

using Actions = std::vector<std::unique_ptr<Bootstrapper::Action>>;

// Every component of the tree with its build.
std::vector<const QzComponent*> components_of(const ComponentManager* components) {
    // The pointers are borrowed from the component manager. A null manager gives an empty list,
    // which leaves find() with the kept descriptions alone.
    struct All : ComponentManager::Visitor {
        void visit(QzComponent* component) override { found.push_back(component); }
        std::vector<const QzComponent*> found;
    } all;
    if (components != nullptr) components->accept(all);
    return all.found;
}

// Fills only the build's part of the entry; component and index are the caller's. A build without
// a description file gets an empty digest, which keep() skips and find() refuses.
void name_build(const Build& build, OpenWork::Action& named) {
    const std::shared_ptr<Release> release = build.getParent();
    if (!release || !release->product) throw INTERNAL_ERROR;
    named.productId = release->product->id;
    named.version = std::string(release->version.version());
    named.build = build.config;
    named.digest = build.infFile ? build.infFile->digest : std::string();
}

// Compares names, not contents: a build whose description has changed still matches here, so
// find() compares the digest as well.
bool is_build(const Build& build, const OpenWork::Action& owed) {
    const std::shared_ptr<Release> release = build.getParent();
    return release && release->product && release->product->id == owed.productId &&
           std::string(release->version.version()) == owed.version && build.config == owed.build;
}

// For the refusal's text. Index 2 in sequence S, stage T of component C reads "S/T #2 of component
// C"; the index counts from zero.
std::string where(const OpenWork::Action& owed) {
    return owed.sequence + "/" + owed.stage + " #" + std::to_string(owed.index) + " of " +
           (owed.component.empty() ? std::string("the build") : "component " + owed.component);
}

// The action lists of a kept build description, read as the build loader reads them.
struct KeptDescription {
    Actions build;
    std::map<std::string, Actions> components;
};

// The reader hands out raw pointers that the caller must delete, so those appended before a throw
// are freed here. A null element gives an empty list, not an error.
Actions read_actions(const TiXmlElement* bootstrapper, const std::string& parentName) {
    std::vector<Bootstrapper::Action*> raw;
    try {
        if (bootstrapper != nullptr) Bootstrapper::readActions(raw, bootstrapper, parentName);
    } catch (...) {
        for (Bootstrapper::Action* action : raw) delete action;
        throw;
    }
    Actions owned;
    for (Bootstrapper::Action* action : raw) owned.emplace_back(action);
    return owned;
}

// The description's parser reads files: the kept bytes go to a private one for it.
KeptDescription parse_kept(const std::string& bytes, const OpenWork::Action& owed) {
    // mkdtemp() overwrites the X's in place, so from here on dir holds the real name, of a
    // directory that only this user can enter.
    std::string dir = "/tmp/setwright-kept-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        // errno is saved first, since building the error may make calls that change it.
        const int err = errno;
        throw error(4, 1, 1, 2) << catalog_text("err_filewrite1", dir, errno_text(err));
    }
    const std::string path = dir + "/build.inf3";
    KeptDescription kept;
    // Two levels of cleanup: the inner one frees what the parser owns and exists only once info is
    // constructed, the outer one removes the file and then the directory, which rmdir() takes only
    // when empty. Both are repeated on the normal path.
    try {
        fileops::replace_file(path, bytes, 0600);
        BuildInfFile info(path, owed.build);
        try {
            // These reads go through elements and components held by info, so they must come
            // before deleteOwnedObjects().
            kept.build = read_actions(info.config.bootstrapper, info.product.release_id);
            for (const auto& component : info.components)
                kept.components[component->name] = read_actions(component->bootstrapper, component->name);
        } catch (...) {
            info.deleteOwnedObjects();
            throw;
        }
        info.deleteOwnedObjects();
    } catch (...) {
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
        throw;
    }
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
    return kept;
}

// The index counts actions of every kind, not just commands. In a list of three, index 3 gives
// null, and so does index 1 if that action is no command or has another sequence or stage.
const Bootstrapper::Action_ExecCmd* at(const std::vector<const Bootstrapper::Action*>& list,
                                       const OpenWork::Action& owed) {
    const auto* command =
        owed.index < list.size() ? dynamic_cast<const Bootstrapper::Action_ExecCmd*>(list[owed.index]) : nullptr;
    if (command == nullptr || command->sequence != owed.sequence || command->stage != owed.stage) return nullptr;
    return command;
}

// Gives lists of owning and of raw pointers one form for at(). The result may be a temporary: at()
// returns a pointer to the action, not into this vector.
template <class List>
std::vector<const Bootstrapper::Action*> plain(const List& list) {
    std::vector<const Bootstrapper::Action*> out;
    for (const auto& action : list) out.push_back(&*action);
    return out;
}

}  // namespace

owed_actions::StepKey owed_actions::Found::key() const { return key_of(owed, *command); }

// Index and digest stay out of the key, so a command that moves from position 1 to 3 of the same
// named build keeps its key. An action that is not a command gets an empty command text.
owed_actions::StepKey owed_actions::key_of(const OpenWork::Action& owed, const Bootstrapper::Action& command) {
    const auto* exec = dynamic_cast<const Bootstrapper::Action_ExecCmd*>(&command);
    return StepKey{
        owed.productId,   owed.version,  owed.build,        owed.component,
        command.sequence, command.stage, command.operation, exec != nullptr ? exec->exec_cmd : std::string()};
}

// The action must be one of the loaded objects themselves, since name() finds it by address; a
// clone from find() raises the internal error.
owed_actions::StepKey owed_actions::key_of(const ComponentManager& components, const Bootstrapper::Action& action) {
    return key_of(name(components, action), action);
}

// Searches the components' own lists first, then their builds' lists. An empty component in the
// result marks an action of the build itself, and find() chooses its list by that.
OpenWork::Action owed_actions::name(const ComponentManager& components, const Bootstrapper::Action& action) {
    const std::vector<const QzComponent*> all = components_of(&components);
    OpenWork::Action named;
    named.sequence = action.sequence;
    named.stage = action.stage;
    for (const QzComponent* component : all) {
        for (std::size_t i = 0; i < component->actions.size(); ++i) {
            if (component->actions[i] != &action) continue;
            name_build(*checked_pointer(component->build.get()), named);
            named.component = component->name;
            named.index = static_cast<unsigned>(i);
            return named;
        }
    }
    // Components may share a build; the first one that leads to the action is enough, as the entry
    // names only the build.
    for (const QzComponent* component : all) {
        if (!component->build) continue;
        const std::vector<Bootstrapper::Action*>& list = component->build->actions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] != &action) continue;
            name_build(*component->build, named);
            named.index = static_cast<unsigned>(i);
            return named;
        }
    }
    throw INTERNAL_ERROR;
}

void owed_actions::keep(const ComponentManager& components, const std::vector<OpenWork::Action>& owed,
                        const KeptBuilds& kept) {
    std::set<std::string> digests;
    for (const OpenWork::Action& action : owed)
        if (!action.digest.empty()) digests.insert(action.digest);
    for (const QzComponent* component : components_of(&components)) {
        const Build* build = component->build.get();
        // erase() both tests and crosses off: a build shared by three components is kept for the
        // first and skipped for the other two.
        if (build == nullptr || !build->infFile || digests.erase(build->infFile->digest) == 0) continue;
        OpenWork::Action named;
        name_build(*build, named);
        kept.keep(build->infFile->digest, build->infFile->bytes, {named.productId, named.version, named.build});
    }
}

// Gives one result for each owed action, in the same order, or throws at the first that cannot be
// resolved, so a caller never gets a partial list.
std::vector<owed_actions::Found> owed_actions::find(const ComponentManager* components,
                                                    const std::vector<OpenWork::Action>& owed,
                                                    const std::string& recordPath, const KeptBuilds& kept) {
    const std::vector<const QzComponent*> all = components_of(components);
    // Each kept description is read once for each build it is claimed for, and only when an action
    // needs it.
    std::map<std::string, std::optional<KeptDescription>> descriptions;
    std::vector<Found> found;
    for (const OpenWork::Action& action : owed) {
        const std::string release = action.productId + " " + action.version;
        std::optional<KeptDescription>* copy = nullptr;
        if (!action.digest.empty()) {
            const KeptBuilds::Claim claim{action.productId, action.version, action.build};
            // The claim is part of the key because loading and parsing depend on it, not just on
            // the digest. A copy that was not usable stays as an empty optional, so further
            // actions of that build do not load it again.
            auto [it, fresh] = descriptions.try_emplace(action.digest + "\n" + release + "\n" + action.build);
            if (fresh) {
                const KeptBuilds::Copy bytes = kept.load(action.digest, claim);
                if (bytes.usable()) it->second = parse_kept(bytes.bytes, action);
            }
            copy = &it->second;
        }
        const Bootstrapper::Action_ExecCmd* command = nullptr;
        // A usable copy decides alone: if the action is not in it, the loaded build is not tried
        // and the refusal below follows.
        if (copy != nullptr && copy->has_value()) {
            const KeptDescription& description = **copy;
            if (action.component.empty()) {
                command = at(plain(description.build), action);
            } else {
                const auto list = description.components.find(action.component);
                if (list != description.components.end()) command = at(plain(list->second), action);
            }
        } else {
            const Build* build = nullptr;
            for (const QzComponent* component : all)
                if (component->build && is_build(*component->build, action)) build = component->build.get();
            // The index means what it meant only in the description the record was written from:
            // without the copy kept of it, only that same description loaded now will do.
            const char* missing = action.digest.empty() ? "open_work_build_changed" : "open_work_kept_missing";
            // The message depends on two things: whether the record has a digest and whether a
            // build of that name is loaded. With a digest and a loaded build that differs, it
            // stays "open_work_kept_missing".
            if (build == nullptr)
                missing = action.digest.empty() ? "open_work_build_not_loaded" : "open_work_kept_missing_not_loaded";
            const std::string digest = build && build->infFile ? build->infFile->digest : std::string();
            // The test for an empty digest matters: a record without one would otherwise equal a
            // loaded build without a description file, and its index would be trusted unchecked.
            if (build == nullptr || digest.empty() || digest != action.digest) {
                not_found e(4, 1, 2, 2);
                e << catalog_text(missing, recordPath, release, action.build);
                throw e;
            }
            // Stays null when the entry names a component that is not loaded with this build;
            // command is then null too, and the action is refused as unknown.
            const std::vector<Bootstrapper::Action*>* list = action.component.empty() ? &build->actions : nullptr;
            for (const QzComponent* component : all)
                if (list == nullptr && component->build.get() == build && component->name == action.component)
                    list = &component->actions;
            if (list != nullptr) command = at(plain(*list), action);
        }
        if (command == nullptr) {
            not_found e(4, 1, 2, 2);
            e << catalog_text("open_work_action_unknown", recordPath, release, action.build, where(action));
            throw e;
        }
        // Cloned because the original belongs to the descriptions, which go when this function
        // returns, or to the loaded components.
        found.push_back(Found{action, std::unique_ptr<const Bootstrapper::Action_ExecCmd>(
                                          static_cast<Bootstrapper::Action_ExecCmd*>(command->clone()))});
    }
    return found;
}

std::string owed_actions::failure_text() {
    const std::string log = Log::getFileName();
    return log.empty() ? catalog_text("err_post_actions_failed") : catalog_text("post_actions_failed_log", log);
}

// Gives words for display, one for each action in the same order. Without loaded components, only
// kept descriptions can supply the command text.
std::vector<std::string> owed_actions::commands_of(const std::vector<OpenWork::Action>& actions,
                                                   const std::string& recordPath) {
    const KeptBuilds kept(KeptBuilds::besideRecord(recordPath));
    std::vector<std::string> words;
    for (const OpenWork::Action& action : actions) {
        std::string command;
        try {
            // Each action is looked up on its own, so that one that cannot be resolved does not
            // cost the others their text.
            const std::vector<Found> found = find(nullptr, {action}, recordPath, kept);
            if (!found.empty()) command = found.front().command->exec_cmd;
        } catch (const error&) {
        }
        // Without a command text, index 2 of component C is shown as "C #2", and an action of the
        // build itself under the build's name.
        words.push_back(!command.empty() ? command
                                         : (action.component.empty() ? action.build : action.component) + " #" +
                                               std::to_string(action.index));
    }
    return words;
}
