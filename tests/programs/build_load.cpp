// Loads the inventory of an installation source, then the builds of the chosen releases and of
// the add-ons that apply to them, as a run that installs them does, and prints what was read.
//
// Usage: build_load LOCATION TARGET [RELEASE_ID...]
// Prints, one record per line:
//   product ID NAME
//   release ID VERSION from=UPGRADE_ALLOWED_FROM builds=N
//   build RELEASE_ID OS_NAME OS_VENDOR OS_VERSION OS_ARCH CONFIG patches=LOCATION,...
//   addon ID VERSION builds=N
// and with releases chosen:
//   tree NODE ...                 the component tree: {group ... group} and [radio ... radio]
//   component NAME PRODUCT packages=NAME=VERSION,... requires=NAME,...
//   setting COMPONENT PATH TYPE behaviour=N default=TEXT|none    PATH as id/branch/id
//   types PRODUCT NAME/KIND[COMPONENT,...] ...
//   patch PRODUCT VERSION PATCH_VERSION items=command,file,...
//   source APT_SOURCE|OS_RELEASE_NAME|DIRECTORY
//   loaded CONFIG release_name=NAME gpgcheck=true|false key=yes|no     per loaded build
// then "done"; an error prints "error=" with its text and exits with 1.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/InstTypes.h"
#include "components/Param.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "run/MUEntityCmd.h"
#include "run/MUEntityFile.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceUrl.h"

namespace {

// Puts a comma before an item only once the text is non-empty, so {"a", "b"} gives "a,b" and an
// empty list gives "". Empty items at the front therefore leave no comma behind: {"", "a"} gives
// "a".
std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    return text;
}

// Gathers a whole walk into one line, with the group's name on both its opening and closing mark
// so that nesting can be checked by eye. A group g holding component a reads "tree {g a g}"; as a
// radio group it reads "tree [g a g]". The line is never reset, so each walk needs a fresh
// printer.
struct TreePrinter : ComponentManager::Visitor {
    std::string line = "tree";
    void visit(QzComponent* c) override { line += " " + c->name; }
    void enterRadioGroup(QzRadioGroup* g) override { line += " [" + g->name; }
    void leaveRadioGroup(QzRadioGroup* g) override { line += " " + g->name + "]"; }
    void enterSubGroup(QzSubGroup* g) override { line += " {" + g->name; }
    void leaveSubGroup(QzSubGroup* g) override { line += " " + g->name + "}"; }
};

// Writes its record during the walk, one line per visited component, in the order the manager
// visits them. A component without packages or requirements still prints both labels, with nothing
// after the equals sign.
struct ComponentPrinter : ComponentManager::Visitor {
    void visit(QzComponent* c) override {
        std::vector<std::string> packages;
        for (const Package* p : c->packages)
            packages.push_back(std::string(p->name) + "=" + p->getVersion()->asString());
        std::cout << "component " << c->name << " " << c->getProductId() << " packages=" << join(packages)
                  << " requires=" << join(c->requires_) << "\n";
    }
};

// Prints the setting itself, then calls itself for the settings nested in each branch, so a
// parent's line always comes before its children's. The path grows by branch and id: setting "a"
// with nested "b" in branch "on" prints as "a" and then "a/on/b". An empty path marks a top-level
// setting.
void print_setting(const std::shared_ptr<Param>& param, const std::string& path) {
    const std::string own = path.empty() ? param->getId() : path + "/" + param->getId();
    // Only the first component is named, even if the setting belongs to several; "?" keeps the
    // column filled when there is none, as front() must not be called on an empty list.
    const std::string component = param->getComponents().empty() ? "?" : param->getComponents().front()->name;
    std::cout << "setting " << component << " " << own << " " << param->getType()
              << " behaviour=" << param->getBehaviour()
              << " default=" << (param->hasDefault() ? param->getDefault() : "none") << "\n";
    // The cast gives null for a setting that has no branches, which is where the recursion ends.
    const auto sub = std::dynamic_pointer_cast<SubParams>(param);
    if (!sub) return;
    for (const std::string& branch : sub->getBranchNames())
        for (const auto& nested : sub->getBranch(branch)) print_setting(nested, own + "/" + branch);
}

const char* kind_name(int kind) {
    switch (kind) {
        case InstTypes::KIND_LIST:
            return "list";
        case InstTypes::KIND_ALL:
            return "all";
        case InstTypes::KIND_CUSTOM:
            return "custom";
    }
    // Reached for a value that none of the cases covers, so the record is still printed in full.
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: build_load LOCATION TARGET [RELEASE_ID...]\n";
        return 2;
    }
    Log::consoleLevel = -1;
    const std::string location = argv[1];
    // The argument check above guarantees that argv + 3 does not pass argv + argc. With exactly
    // three arguments the range is empty and no release is chosen.
    const std::vector<std::string> chosen(argv + 3, argv + argc);
    // What a run keeps for its whole length lives until the process ends here too.
    static auto* fetcher = new FileFetcher(location, argv[2]);
    static auto* repository = new Repository;
    // The order of creation matters from here: the source manager takes the repository, and the
    // patch manager takes the fetcher and the components, so those pointers must be set before.
    static auto* sources = new SourceManager(repository);
    static auto* components = new ComponentManager;
    static auto* params = new ParamManager;
    static auto* patches = new MicroUpdateManager(fetcher, components);
    static auto* guards = new BuildLoader::guards_t;
    static BuildManager* inventory = nullptr;
    try {
        // Created inside the try block so that an error thrown while the inventory is read ends in
        // an "error=" line and exit code 1.
        inventory = new BuildManager(*fetcher, SourceUrl::getFileName(location));
        // The product line is repeated for each release, so a product with two releases appears
        // twice, each time directly above the release it belongs to.
        for (const auto& release : inventory->releases) {
            std::cout << "product " << release->product->id << " " << release->product->name << "\n";
            std::cout << "release " << release->id << " " << release->version.asString()
                      << " from=" << release->upgrade_allowed_from.asString() << " builds=" << release->builds.size()
                      << "\n";
            for (const auto& build : release->builds)
                std::cout << "build " << release->id << " " << build->os_name << " " << build->os_vendor << " "
                          << build->os_version << " " << build->os_arch << " " << build->config
                          << " patches=" << join(build->patchLists) << "\n";
        }
        for (const auto& addon : inventory->addons)
            std::cout << "addon " << addon->id << " " << addon->version << " builds=" << addon->builds.size() << "\n";
        if (!chosen.empty()) {
            for (const std::string& id : chosen) {
                const std::shared_ptr<Release> release = inventory->findRelease(id);
                // An unknown id stops the run before the loader exists, so nothing is loaded even
                // if earlier ids were found. The inventory records are already printed by then and
                // stay in the output.
                if (!release) throw error() << "no release " << id;
                // All chosen releases are marked before the loader visits the inventory, so a
                // single walk meets the complete choice.
                release->selected = true;
                release->state = Release::STATE_ACTUAL;
                release->updateMode = Release::MODE_INSTALL;
            }
            BuildLoader loader(repository, components, fetcher, sources, params, patches, guards);
            // The walk has to come before the commit, and everything printed below is read only
            // after both. The loader stays in scope to the end of this block because its list of
            // builds is printed last.
            inventory->accept(loader);
            loader.commit();

            TreePrinter tree;
            components->accept(tree);
            std::cout << tree.line << "\n";
            // A second walk is used because this printer writes while it visits; the tree line is
            // finished and printed before it starts, so the two kinds of record do not mix.
            ComponentPrinter printer;
            components->accept(printer);
            for (const auto& param : params->getParams()) print_setting(param, "");
            // Each product gets one line holding all its types. A type "min" of the list kind with
            // components a and b is written as "min/list[a,b]".
            for (const InstTypes::product_t& product : components->instTypes.products) {
                std::cout << "types " << product.id;
                for (const InstTypes::insttype_t& type : product.types)
                    std::cout << " " << type.name << "/" << kind_name(type.kind) << "[" << join(type.components) << "]";
                std::cout << "\n";
            }
            // The first loop has thrown for any id that is not in the inventory, so the lookup is
            // not checked again. An id given twice prints its patches twice.
            for (const std::string& id : chosen) {
                const std::shared_ptr<Release> release = inventory->findRelease(id);
                const std::string version = release->version.asString();
                for (const auto& patch : patches->getPatches(release->product->id, version)) {
                    std::vector<std::string> kinds;
                    // An item that is neither a command nor a file is kept as "?", so the printed
                    // list has one entry per item, in the patch's own order.
                    for (const auto& item : patch->getItems()) {
                        if (std::dynamic_pointer_cast<MUEntityCmd>(item))
                            kinds.push_back("command");
                        else if (std::dynamic_pointer_cast<MUEntityFile>(item))
                            kinds.push_back("file");
                        else
                            kinds.push_back("?");
                    }
                    std::cout << "patch " << patch->getProductId() << " " << patch->getProductVersion() << " "
                              << patch->getVersion().asString() << " items=" << join(kinds) << "\n";
                }
            }
            // The fields are divided by "|" because an APT source line contains spaces itself.
            for (const auto& record : sources->getDistSources())
                std::cout << "source " << record.aptSource << "|" << record.osReleaseName << "|" << record.productDir
                          << "\n";
            // The key is reported by looking for its armor header, so an empty text or one without
            // that header counts as "no". The key itself is not printed.
            for (const auto& build : loader.getBuilds())
                std::cout << "loaded " << build->config << " release_name=" << build->osReleaseName
                          << " gpgcheck=" << (build->gpgCheck ? "true" : "false") << " key="
                          << (build->gpgPublicKey.find("BEGIN PGP PUBLIC KEY BLOCK") != std::string::npos ? "yes"
                                                                                                          : "no")
                          << "\n";
        }
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << std::flush;
        return 1;
    }
    // Reached only when nothing was thrown, so this last line tells a complete listing from one
    // that was cut short.
    std::cout << "done\n";
    return 0;
}
