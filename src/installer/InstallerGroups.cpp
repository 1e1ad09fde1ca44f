// The base package step: the install list cut into groups that must go into the system
// together, and the rpm run of each group.
#include <sys/wait.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/ShmStatus.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "installer/Installer.h"
#include "messages/CatalogText.h"
#include "packages/PkgManager.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

namespace {

// Attempts of one group member's resolution before the group is given up.
constexpr int maxResolveAttempts = 100;

bool is_installed(const Package* p) { return p->getType() == 's'; }

bool is_remover(const Package* p) { return p->getType() == 'd' && p->getObsolete(0); }

// Dummies that only require something stand for a component's choice; nothing installs them.
bool is_requirer(const Package* p) { return p->getType() == 'd' && p->getRequire(0); }

PkgManager::Options resolver_options() {
    const OptionValues& options = OptionValues::instance();
    PkgManager::Options result;
    result.mode = 1;
    result.upgradeSystemPackages = options.upgradeSystemPackages;
    result.removePackagesTree = options.forceRemovePackagesTree;
    return result;
}

}  // namespace

// Every package of a list makes a resolver (two, with the check before its group goes in); a set
// or a twin search rebuilt for each of them would make the order of a long list quadratic again.
struct InstallListIndex {
    explicit InstallListIndex(const cpkgs_t& list) : requested(list) {
        byName.reserve(list.size());
        for (const Package* p : list) byName[p->name].push_back(p);
    }

    // The same package for another architecture: first match of the list, and only while it is
    // not installed.
    const Package* twinOf(const Package* p) const {
        const auto named = byName.find(p->name);
        if (named == byName.end()) return nullptr;
        for (const Package* q : named->second) {
            if (q == p || !(*q->getVersion() == *p->getVersion())) continue;
            return is_installed(q) ? nullptr : q;
        }
        return nullptr;
    }

    PkgManager::RequestedPackages requested;
    // The list's packages by interned name, in list order.
    std::unordered_map<const char*, cpkgs_t> byName;
};

namespace {

// The start of a group's title in the catalog's language: a lookup and a formatting per group
// would cost a long chain more than the group's own line.
const std::string& install_title_words() {
    static Messages msgs;
    thread_local std::string locale;
    thread_local std::string words;
    thread_local bool made = false;
    if (!made || msgs.getLocale() != locale) {
        words = catalog_text("install_install_package");
        locale = msgs.getLocale();
        made = true;
    }
    return words;
}

// What one package needs of the tiny repository: the packages not installed yet that its
// resolution (with its twin, when given) adds, the twin always among them.
cpkgs_t needed_by(const Package* package, const Package* twin, const InstallListIndex& index,
                  Repository& tinyRepository, const std::string& arch, Installer::GroupingStats& stats) {
    cpkgs_t necessary;
    PkgManager resolver(tinyRepository, necessary, resolver_options());
    ++stats.resolvers;
    resolver.os_arch = arch;
    resolver.level = 5;
    resolver.addRequestedPackages(index.requested);
    for (int attempt = 1;; ++attempt) {
        necessary.clear();
        // Clearing a fresh resolver's table would still wipe its buckets.
        if (attempt > 1) resolver.resolvedDependencies.clear();
        ++stats.attempts;
        try {
            resolver.findRequiredFor(package);
            if (twin) resolver.findRequiredFor(twin);
            break;
        } catch (const PkgManager::unhappy&) {
            if (attempt >= maxResolveAttempts) throw error(5, 1, 1, 3) << catalog_text("err_prep_group");
            Log::Line(3) << "In prepareInstallGroup: resolver failed, will try again now";
        }
    }
    if (Log::writes(3)) {
        Log::Line(3) << "DEBUG: installOrder: resolve results for " << package->getFileName() << ":";
        for (const Package* p : necessary) {
            Log::Line(3) << "DEBUG: (" << static_cast<char>(p->getType()) << ") " << p->getFileName();
        }
    }
    std::erase_if(necessary, [&](const Package* p) { return p == package || is_installed(p); });
    // A twin goes in together with its package: each needs the other.
    if (twin && std::find(necessary.begin(), necessary.end(), twin) == necessary.end()) necessary.push_back(twin);
    return necessary;
}

}  // namespace

void Installer::installPackages(const cpkgs_t& list, bool skipBuildPackages) {
    Log::Line(2) << "Create tiny repository only with resolved list and system packages";
    // Every group publishes a step: one attachment of the status record serves them all.
    const ShmStatus::KeepAttached keepStatus;
    Repository* repo = &*checked_pointer(repository);
    // A trial copy of nothing: it owns the removers its resolvers make, and nothing else.
    Repository tiny(Repository(), Repository::TrialCopy{});
    for (const Package* p : resolvedList) {
        if (is_requirer(p)) continue;
        // The run's repository owns its packages; the tiny one only shares them.
        tiny.addPackage(const_cast<Package*>(p), p->source);
    }
    for (Package* p : repo->packages) {
        if (is_installed(p)) tiny.addPackage(p, p->source);
    }
    tiny.resolveRequires();

    {
        Log::Line line(3);
        line << "Installer::installPackages: tiny repository following:\n"
             << "Number of packages: " << tiny.packages.size() << "\n";
        for (const Package* p : tiny.packages) line << "  " << static_cast<char>(p->getType()) << " " << *p << "\n";
    }
    Log::Line(3) << "installPackages: find non-system package to installation";

    cpkgs_t installList;
    for (const Package* p : list) {
        if (is_installed(p) || is_requirer(p)) continue;
        if (skipBuildPackages && p->getType() == 'b') continue;
        installList.push_back(p);
        Log::Line(3) << "  add to installList " << *p;
    }

    Progress().stage(Progress::STAGE_INST, static_cast<unsigned>(installList.size()),
                     package_work_words(installList).stage);
    ProductsProgress* products = ProductsProgress::instance();

    const InstallListIndex index(installList);
    const std::string arch = Opsys().arch();
    for (cpkgs_t& group : installOrder(installList, index, tiny)) {
        check_interruption();
        // What an earlier group took into the system (an obsoleted twin, say) goes in no more.
        std::erase_if(group, is_installed);
        if (group.empty()) continue;
        // The order was made against the system before the step; each group is resolved once more
        // against the system as the earlier groups left it (a dependency now installed may
        // conflict with what needs it).
        for (const Package* p : group) needed_by(p, nullptr, index, tiny, arch, groupingStats);
        installGroup(group);
        if (products) {
            for (const Package* p : group) products->set_progress(ProductsProgress::STAGE_INSTALLED, p->name);
        }
        updateSystemRepository(group);
    }
}

std::vector<cpkgs_t> Installer::installOrder(const cpkgs_t& installList, Repository& tinyRepository) {
    return installOrder(installList, InstallListIndex(installList), tinyRepository);
}

std::vector<cpkgs_t> Installer::installOrder(const cpkgs_t& installList, const InstallListIndex& index,
                                             Repository& tinyRepository) {
    const std::string arch = Opsys().arch();
    // The graph grows as it is walked: a package enters on its first visit, with the packages its
    // resolution adds (some may lie outside the list, as a bootstrapper's dependencies do).
    constexpr std::size_t unvisited = static_cast<std::size_t>(-1);
    struct Node {
        const Package* package;
        std::vector<std::size_t> needs;
        std::size_t index = unvisited;
        std::size_t low = 0;
        bool onStack = false;
    };
    std::vector<Node> nodes;
    std::unordered_map<const Package*, std::size_t> nodeOf;
    const auto nodeFor = [&](const Package* p) {
        const auto [at, added] = nodeOf.try_emplace(p, nodes.size());
        if (added) nodes.push_back(Node{p, {}});
        return at->second;
    };

    // Strongly connected components (Tarjan's, without recursion: a chain may be long). A
    // component comes out after every component it needs, so the list is leaves first.
    std::vector<cpkgs_t> order;
    std::vector<std::size_t> stack;
    struct Frame {
        std::size_t node;
        std::size_t next;
    };
    std::vector<Frame> frames;
    std::size_t visited = 0;
    const auto visit = [&](std::size_t n) {
        check_interruption();
        const Package* p = nodes[n].package;
        std::vector<std::size_t> needs;
        for (const Package* q : needed_by(p, index.twinOf(p), index, tinyRepository, arch, groupingStats)) {
            needs.push_back(nodeFor(q));
        }
        Node& node = nodes[n];
        node.needs = std::move(needs);
        node.index = node.low = visited++;
        node.onStack = true;
        stack.push_back(n);
        frames.push_back(Frame{n, 0});
    };
    for (const Package* root : installList) {
        if (is_installed(root) || nodes[nodeFor(root)].index != unvisited) continue;
        visit(nodeOf[root]);
        while (!frames.empty()) {
            const std::size_t v = frames.back().node;
            if (frames.back().next < nodes[v].needs.size()) {
                const std::size_t w = nodes[v].needs[frames.back().next++];
                if (nodes[w].index == unvisited) {
                    visit(w);
                } else if (nodes[w].onStack) {
                    nodes[v].low = std::min(nodes[v].low, nodes[w].index);
                }
                continue;
            }
            frames.pop_back();
            if (!frames.empty()) {
                Node& parent = nodes[frames.back().node];
                parent.low = std::min(parent.low, nodes[v].low);
            }
            if (nodes[v].low != nodes[v].index) continue;
            cpkgs_t& group = order.emplace_back();
            std::size_t w;
            do {
                w = stack.back();
                stack.pop_back();
                nodes[w].onStack = false;
                group.push_back(nodes[w].package);
            } while (w != v);
            if (Log::writes(3)) {
                Log::Line line(3);
                line << "DEBUG: installOrder: group " << order.size() << ":";
                for (const Package* p : group) line << " " << p->getFileName();
            }
        }
    }
    return order;
}

void Installer::installGroup(const cpkgs_t& group) {
    const bool debug = OptionValues::instance().debug;
    const std::string verbose = debug ? "-v " : "";
    std::string command = "rpm -U " + verbose;
    std::string fileList;
    Progress progress;

    const bool hasRemover = std::any_of(group.begin(), group.end(), is_remover);
    if (hasRemover) {
        if (group.size() > 1) {
            // rpm cannot erase and install in one command line. The group is reported and refused:
            // counting it done would record removals that never happened.
            std::string title = catalog_text("install_remove");
            for (const Package* p : group) title += std::string(p->name) + " ";
            progress.step("removing", title);
            const std::string listTitle = catalog_text("installing_pkglist");
            progress.step("installing_pkglist", listTitle);
            Log::Line(0) << listTitle;
            for (const Package* p : group) {
                std::ostringstream line;
                line << "package " << *p << "\n";
                ReportError::makeMessage(0) << line.str();
            }
            Log::Line(0) << catalog_text("err_no_librpm");
            throw error(6, 1, 1, 3) << catalog_text("err_no_librpm");
        }
        const DependencyPtr removed = group.front()->getObsolete(0);
        // An earlier group may have taken the target away already (obsoleted it): rpm -e would
        // fail on a name that is no longer installed.
        if (!checked_pointer(repository)->findInstalled(StringPool::intern(removed->getName()))) {
            Log::Line(2) << "Package " << removed->getName() << " is not installed any more, nothing to remove";
            return;
        }
        command = "rpm -e --allmatches " + verbose;
        Log::Line(3) << "installPackages: removers found in installGroup, use 'rpm -e'";
        fileList = shell_quote(removed->getName());
        const std::string title = catalog_text("install_remove") + removed->getName();
        progress.step("removing", title);
        progress.step("install_remove", title);
        Log::Line(0) << title;
    } else {
        const bool anyKernel = std::any_of(group.begin(), group.end(), [](const Package* p) { return p->isKernel(); });
        if (anyKernel) {
            if (!std::all_of(group.begin(), group.end(), [](const Package* p) { return p->isKernel(); })) {
                throw error(5, 1, 1, 3) << catalog_text("err_kernel_depsproblem");
            }
            command = "rpm -i " + verbose;
            Log::Line(3) << "installPackages: kernel installation detected, use 'rpm -i'";
        }
        std::string title = install_title_words();
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i > 0) title += ", ";
            title += group[i]->label();
            fileList.append(shell_quote(group[i]->getFileName())) += ' ';
        }
        progress.step("install_install_package", title);
        Log::Line(0) << title;
    }

    std::string ranCommand;
    int returnCode = -1;
    std::string output;
    try {
        const Package* first = group.front();
        if (dynamic_cast<const RPMPackage*>(first) == nullptr && !is_remover(first)) {
            Log::Line(1) << "First package in install group is unknown type, can't install it (" << *first << ")";
            throw error(3, 1, 1, 3) << catalog_text("err_unkn_pkgtype");
        }
        ranCommand = command + fileList;
        returnCode = runCommand(ranCommand, output);
        if (returnCode == 127) throw error(4, 1, 1, 3) << catalog_text("err_inst_rpms_cmd_exec");
        if (returnCode != 0) {
            // The newest line is shown first: the catalog text, then the status.
            error e(6, 1, 2, 2);
            e << "Command (rpm) exited with non-zero status (" << returnCode << ").";
            e.appendLine() << catalog_text("err_inst_rpms_cmd");
            throw e;
        }
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        ReportError::makeMessage(-1) << "Rpm failed to install packages:\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << ranCommand << "\n"
                                     << "Return code: " << returnCode << "\n"
                                     << "Output:\n"
                                     << output << (output.empty() || output.back() != '\n' ? "\n" : "");
        throw;
    }
}

int Installer::runCommand(const std::string& command, std::string& output) {
    std::istringstream input;
    std::ostringstream collected;
    int status;
    {
        // No new call starts after a stop, and a running package tool call is never cut short.
        check_interruption();
        ChildProcess child(command_policy(command), command, &input, &collected, &collected);
        status = child.run(true);
    }
    output = collected.str();
    check_interruption();
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
