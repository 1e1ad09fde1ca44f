// Why a requested package had to be given up: the chain of black-list reasons, written to the
// log and collected for the short dependency report.
#include "common/Log.h"
#include "packages/DependencyFile.h"
#include "packages/FunctionTrace.h"
#include "packages/PkgManager.h"
#include "packages/ResolverSupport.h"

using resolver::catalog_text;
using resolver::text_of;

// Reports why a package was ruled out by following its entry in blackList. explainProblem branches
// on the class of the stored reason: an unresolved dependency leads it recursively to the owners
// of that dependency's resolvers, while a clash is passed to explainClash. The visited set is
// shared by the whole recursion and ends it on dependency cycles. Both methods append to
// reportLines, which reportDependencies later turns into the text for the user, so the
// explanations have to run first.
void PkgManager::explainProblem(const Package* package, PackageSet& visited) {
    FunctionTrace trace("explainProblem for ", *package);
    const auto entry = blackList.find(package);
    if (entry == blackList.end()) {
        Log::Line(1) << "There is no explanation for the \"" << package->name << "\" package.";
        return;
    }
    const ReasonPtr reason = entry->second;
    // Marked before the recursion below, so that a cycle leading back to this package stops at the
    // visited check.
    visited.insert(package);
    Log::Line(1) << "Searching problems for the \"" << package->name << "\" package.";

    if (auto* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
        const DependencyPtr& d = unresolved->dependency;
        const std::string text = catalog_text("err_dep_from_pkg_unresolved", text_of(*package), text_of(*d));
        Log::Line(1) << "    " << text;
        reportLines.push_back(text);
        // A null first resolver means that nothing offers the dependency at all. Otherwise the
        // cause lies with the resolvers' owners, whose own reasons are explained in turn.
        if (d->getResolver(0)) {
            for (std::size_t i = 0;; ++i) {
                const DependencyPtr link = d->getResolver(i);
                if (!link) break;
                const Package* owner = link->owner;
                Log::Line(1) << "    The \"" << *owner << "\" package resolves \"" << *d << "\".";
                if (!visited.count(owner)) explainProblem(owner, visited);
            }
        } else {
            const std::string unsolvable = catalog_text("err_deps_install_build", text_of(*d), text_of(*package));
            Log::Line(1) << unsolvable;
            // reportDependencies adds a newline of its own, so this one leaves an empty line after
            // the entry.
            reportLines.push_back(unsolvable + "\n");
        }
    } else if (auto* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        explainClash(clash->package, clash->newlyInstalled);
    } else {
        Log::Line(1) << "Unknown reason type encountered.";
    }
}

namespace {

// Gives null for other kinds of capability as well as for directories, so callers need a single
// test.
const DependencyFile* plain_file(const DependencyPtr& capability) {
    auto* file = dynamic_cast<const DependencyFile*>(capability.get());
    return file && !file->isDirectory() ? file : nullptr;
}

// The first file of a that b has too (directories aside); null when they share none.
DependencyPtr first_shared_file(const Package* a, const Package* b) {
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr mine = a->getProvide(i);
        if (!mine) return nullptr;
        const DependencyFile* file = plain_file(mine);
        if (!file) continue;
        for (std::size_t k = 0;; ++k) {
            const DependencyPtr theirs = b->getProvide(k);
            if (!theirs) break;
            if (plain_file(theirs) && file->matches(theirs.get())) return mine;
        }
    }
}

// The first conflicts entry of a that b provides; null when there is none.
DependencyPtr first_conflict_provided(const Package* a, const Package* b) {
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr conflict = a->getConflict(i);
        // A null entry marks the end of the list, so this one return serves both outcomes: the
        // entry found, or null.
        if (!conflict || b->provides(conflict.get())) return conflict;
    }
}

}  // namespace

void PkgManager::explainClash(const Package* a, const Package* b) {
    std::string text;
    // Tested before files and conflicts, so a downgrade is reported as such even if the two also
    // share files. With a at 1.0 and b of the same name at 2.0 this branch is taken; with equal
    // versions it is not.
    if (a->name == b->name && *a->getVersion() < *b->getVersion()) {
        text =
            catalog_text("err_pkg_downgrade", a->name, a->getVersion()->asString(), b->getVersion()->asString()) + "\n";
    } else {
        text = catalog_text("err_pkg_clash", text_of(*a), text_of(*b)) + "\n";
        if (const DependencyPtr file = first_shared_file(a, b)) {
            text += catalog_text("err_pkg_fileconfl", text_of(*file)) + "\n";
        } else {
            DependencyPtr conflict = first_conflict_provided(a, b);
            const Package* declaring = a;
            // A conflict may be declared by either side, so the search is repeated with the roles
            // swapped, and declaring remembers whose entry it was for the message.
            if (!conflict) {
                conflict = first_conflict_provided(b, a);
                declaring = b;
            }
            if (!conflict) {
                text += ".\n";
            } else {
                text += catalog_text("err_pkg_depconfl", text_of(*declaring), text_of(*conflict)) + "\n";
                // Which listed packages asked for each side.
                for (const auto& [chosen, other] : {std::pair{a, b}, std::pair{b, a}}) {
                    bool headed = false;
                    for (const Package* requirer : repository.findRequirers(chosen)) {
                        if (!inNecessaryList(requirer)) continue;
                        for (std::size_t i = 0;; ++i) {
                            const DependencyPtr r = requirer->getRequire(i);
                            if (!r) break;
                            // A requirement that both sides provide does not tell why this one was
                            // chosen, so just those that chosen alone satisfies are listed.
                            if (!chosen->provides(r.get()) || other->provides(r.get())) continue;
                            // Written with the first matching requirement, so that a side without
                            // one gets no empty heading.
                            if (!headed) text += catalog_text("pkg_select_reason", text_of(*chosen)) + "\n";
                            headed = true;
                            text += catalog_text("pkg_select_depend", text_of(*r), text_of(*requirer)) + "\n";
                        }
                    }
                }
            }
        }
    }
    Log::Line(1) << text;
    // The text goes in as one entry despite its several lines, and so takes one number in the
    // report.
    reportLines.push_back(text);
}

// The log gets each entry, the returned text at most the first three. With five entries the log
// numbers them 1 to 5, while the result holds 1 to 3 and a closing message that names the log
// file. A single entry stays without a number.
std::string PkgManager::reportDependencies() const {
    static Messages msgs;
    const std::string& head = msgs.getMessage("deps_report_head");
    std::string result = "\n\n" + head + "\n";
    Log::Line(1) << "\n\n" << head;
    const std::size_t n = reportLines.size();
    std::size_t i = 1;
    for (const std::string& line : reportLines) {
        if (n > 1)
            Log::Line(1) << i << ")" << line;
        else
            Log::Line(1) << line;
        if (i <= 3) {
            if (n > 1) result += std::to_string(i) + ") ";
            result += line + "\n";
        }
        ++i;
    }
    if (n > 3) result += catalog_text("deps_long_report", Log::getFileName()) + "\n";
    return result;
}
