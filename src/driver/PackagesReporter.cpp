/*
 * Reports what a list of packages means for the system: which ones are installed, upgraded or
 * removed. Each call of put compares the list with the repository's installed packages, builds one
 * sorted entry list and hands it to the text or the XML writer. The writers filter that list
 * separately, so the same entries can give a different selection in each form. The action values
 * carry through all steps: they set the sort order, choose the text mark and index the XML action
 * names.
 */
#include "driver/PackagesReporter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <set>
#include <string>

#include "common/Log.h"
#include "components/OptionErrors.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

std::vector<PackagesReporter::PackageEntry> PackagesReporter::buildEntries() const {
    std::vector<PackageEntry> entries;
    // An installed package is removed once, however many packages of the list replace it.
    std::set<const Package*> removals;
    auto add = [&](const Package* package, int action) {
        // The set's insert reports false for a package already in it, so a second removal of the
        // same package adds nothing. Installs and upgrades skip this test.
        if (action == ACTION_REMOVE && !removals.insert(package).second) return;
        entries.push_back(PackageEntry{package, action});
        Log::Line(3) << "create pkgentry " << *package << " " << action;
    };

    // The empty list stands in for a null pointer, so both loops below can run without a check.
    const cpkgs_t none;
    const cpkgs_t& list = packages != nullptr ? *packages : none;
    for (const Package* p : list) {
        const DependencyPtr removed = p->getType() == 'd' ? p->getObsolete(0) : DependencyPtr();
        if (removed) {
            // A dummy package that obsoletes a name stands for the removal of the installed one.
            if (const Package* installed = repository->findInstalled(StringPool::intern(removed->getName())))
                add(installed, ACTION_REMOVE);
            // The dummy itself gets no entry, even when the name it obsoletes is not installed. A
            // dummy that obsoletes nothing goes on to the line below like any other package.
            continue;
        }
        // Only the name decides here: versions are not compared, so a package whose name is
        // installed counts as an upgrade.
        add(p, repository->findInstalled(p->name) != nullptr ? ACTION_UPGRADE : ACTION_INSTALL);
    }
    for (const Package* p : list) {
        for (const Package* q : repository->findObsoleted(p)) {
            if (q->getType() != 's') continue;
            // An obsoleted package whose name is also in the list is already covered by the first
            // loop, so it must not be shown as a removal too.
            const bool kept = std::any_of(list.begin(), list.end(),
                                          [&](const Package* other) { return std::strcmp(other->name, q->name) == 0; });
            if (!kept) add(q, ACTION_REMOVE);
        }
    }
    // Entries are grouped by action, then ordered by name in byte order; entries equal in both
    // keep the order in which they were added.
    std::stable_sort(entries.begin(), entries.end(), [](const PackageEntry& a, const PackageEntry& b) {
        if (a.action != b.action) return a.action < b.action;
        return std::strcmp(a.package->name, b.package->name) < 0;
    });
    return entries;
}

std::ostream& PackagesReporter::put(std::ostream& out) const {
    // A missing repository is reported before anything is written, also for an empty list.
    static_cast<void>(*repository);
    const std::vector<PackageEntry> entries = buildEntries();
    return xmlForm ? putXml(out, entries) : putText(out, entries);
}

std::ostream& PackagesReporter::putText(std::ostream& out, const std::vector<PackageEntry>& entries) const {
    int number = 0;
    bool kernel = false;
    for (const PackageEntry& entry : entries) {
        const char* mark = nullptr;
        switch (entry.action) {
            case ACTION_REMOVE:
                mark = ". [R] ";
                break;
            case ACTION_UPGRADE:
                mark = ". [U] ";
                break;
            default:
                // A dummy package to install changes nothing on the system.
                if (entry.package->getType() == 'd') continue;
                mark = ". [I] ";
                break;
        }
        // The continue above goes to the next entry, so a skipped dummy uses up no number:
        // install, dummy, install is numbered 1, 2.
        ++number;
        out << std::right << std::setw(3) << number << mark << *entry.package << "\n";
        if (entry.action != ACTION_REMOVE && entry.package->isKernel()) kernel = true;
    }
    if (kernel) out << "Note: new kernel installation required\n" << std::flush;
    // This also appears when there were entries but all of them were skipped dummies.
    if (number == 0) out << options_detail::message("packages_no_reqpackages") << "\n";
    return out;
}

std::ostream& PackagesReporter::putXml(std::ostream& out, const std::vector<PackageEntry>& entries) const {
    TiXmlElement system("system_packages");
    TiXmlElement kernel("kernel_packages");
    TiXmlElement build("build_packages");
    unsigned int systemInstall = 0, systemUpgrade = 0, systemRemove = 0, kernelInstall = 0, buildInstall = 0,
                 buildUpgrade = 0;
    // The sums are 64 bits wide, so adding up many 32-bit sizes does not wrap.
    std::uint64_t systemBytes = 0, kernelBytes = 0, buildBytes = 0;
    // Indexed directly by the entry's action, so the order of the names must match the action
    // values.
    static const char* const actionNames[] = {"install", "upgrade", "remove"};

    for (const PackageEntry& entry : entries) {
        const Package& package = *entry.package;
        // Part of the resolved set, but not changed.
        if (package.getType() == 's' && entry.action != ACTION_REMOVE) continue;
        const Version& version = *package.getVersion();
        const std::uint32_t size = static_cast<std::uint32_t>(package.size);
        TiXmlElement element("package");
        element.SetAttribute("action", actionNames[entry.action]);
        element.SetAttribute("name", xml_attribute_text(package.name));
        element.SetAttribute("version", xml_attribute_text(version.asStringNoRelease()));
        element.SetAttribute("release", xml_attribute_text(std::string(version.release())));
        element.SetAttribute("arch", xml_attribute_text(package.arch != nullptr ? package.arch : ""));
        element.SetAttribute("size", std::to_string(size));
        // Removal is tested before the package kind, so a removed kernel or 'b' package is also
        // listed under system_packages. Its size goes into no byte total: one 'u' upgrade of 100
        // bytes plus one removal gives upgrade_num 1, remove_num 1 and bytes 100.
        if (entry.action == ACTION_REMOVE) {
            // InsertEndChild stores a copy, so the element's attributes have to be complete before
            // this call.
            system.InsertEndChild(element);
            ++systemRemove;
        } else if (package.isKernel()) {
            // A kernel counts as an install even when its own action attribute says upgrade; this
            // group has no upgrade count.
            kernel.InsertEndChild(element);
            ++kernelInstall;
            kernelBytes += size;
        } else if (package.getType() == 'b') {
            build.InsertEndChild(element);
            ++(entry.action == ACTION_UPGRADE ? buildUpgrade : buildInstall);
            buildBytes += size;
        } else if (package.getType() == 'u') {
            system.InsertEndChild(element);
            ++(entry.action == ACTION_UPGRADE ? systemUpgrade : systemInstall);
            systemBytes += size;
        }
    }

    system.SetAttribute("install_num", std::to_string(systemInstall));
    system.SetAttribute("upgrade_num", std::to_string(systemUpgrade));
    system.SetAttribute("remove_num", std::to_string(systemRemove));
    system.SetAttribute("bytes", std::to_string(systemBytes));
    kernel.SetAttribute("install_num", std::to_string(kernelInstall));
    kernel.SetAttribute("bytes", std::to_string(kernelBytes));
    build.SetAttribute("install_num", std::to_string(buildInstall));
    build.SetAttribute("upgrade_num", std::to_string(buildUpgrade));
    build.SetAttribute("remove_num", "0");
    build.SetAttribute("bytes", std::to_string(buildBytes));
    TiXmlElement list("packages");
    // The three groups are copied in here, so their totals must be set beforehand. They are
    // written even when they hold no package.
    list.InsertEndChild(system);
    list.InsertEndChild(kernel);
    list.InsertEndChild(build);
    return printXml(out, &list);
}
