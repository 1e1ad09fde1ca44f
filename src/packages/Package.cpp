/*
 * Builds packages from file names or XML elements and keeps their names, dependency lists and file
 * attributes. The factories choose the class by the file's extension, or by the type letter for
 * catalog extensions, then fill the object through its setters. A file name that name, version and
 * arch can rebuild is stored as a form plus a pooled directory prefix, and fileNameBuilt puts it
 * together again. Code that changes one of those three must therefore pin the name first, as
 * setArch does. Dependency texts given to the add methods become objects in makeDependency, with
 * this package as owner.
 */
#include "packages/Package.h"

#include <tinyxml.h>

#include <array>
#include <atomic>
#include <boost/format.hpp>
#include <charconv>

#include "common/Log.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/PackagesBySerial.h"
#include "packages/RPMPackage.h"
#include "packages/SlotPool.h"
#include "packages/StringPool.h"

namespace {

// The interned empty text, looked up once: every package starts with it as its arch.
const char* empty_text() {
    static const char* const text = StringPool::intern("");
    return text;
}

// Serials start at 1, as the counter holds the last one given. The compare-exchange loop leaves
// the counter at UINT32_MAX once it gets there, so later calls throw as well; a plain increment
// would wrap on the next call.
std::uint32_t next_serial() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t last = counter.load(std::memory_order_relaxed);
    do {
        // Never wraps: two packages of one serial would be one in every set ordered by serial.
        if (last == UINT32_MAX) throw internal_error("Package", 573);
    } while (!counter.compare_exchange_weak(last, last + 1, std::memory_order_relaxed));
    // A successful exchange leaves last at the value it replaced, so last + 1 belongs to this
    // caller alone. A failed one reloads last, and the limit is checked again.
    return last + 1;
}

// An index past the end gives null, which lets callers count up from 0 until they meet null, as
// isKernel does.
DependencyPtr entry_at(const DependencyList& list, std::size_t index) {
    return index < list.size() ? list[index] : DependencyPtr();
}

// A required attribute of a 'package' element.
std::string package_attribute(const TiXmlElement* element, const char* name) {
    // Only a missing attribute is an error. One that is present but empty is returned, and
    // createFromXml gives an empty release or file a meaning of its own.
    const std::string* value = element->Attribute(std::string(name));
    if (!value) {
        static Messages msgs;
        Log::Line(1) << std::string("No '") + name + "' attribute for tag 'package'";
        error e(1, 1, 1, 3);
        e << msgs.getMessage("err_bad_pkgtag");
        throw e;
    }
    return *value;
}

// The usual base names of a package file that are kept as their pieces, not as text: those the
// archives give (name_version_arch.deb for dpkg, name-version.arch.rpm for rpm, the version without
// its epoch) and the one the cache reader makes for a record without a file name.
enum class UsualForm { deb, rpm, dummy };

using BasePieces = std::array<std::string_view, 8>;

// The epoch as printed, with its colon; empty without one.
struct EpochText {
    char digits[16];
    // The view points into digits, so this object must outlive the pieces made with it; that is
    // why callers declare it and pass it in. One char is held back from to_chars to leave room for
    // the colon.
    std::string_view of(const Version& version) {
        if (!version.hasEpoch) return {};
        char* end = std::to_chars(digits, digits + sizeof digits - 1, version.epoch).ptr;
        *end++ = ':';
        return {digits, static_cast<std::size_t>(end - digits)};
    }
};

// Joined in order, the pieces are the base name: foo, 1.2-3 and amd64 give 'foo_1.2-3_amd64.deb'
// in the deb form. setFileName compares a text with them and fileNameBuilt joins them, so both
// directions follow this one list.
BasePieces usual_base_pieces(UsualForm form, const char* name, const Version& version, const char* arch,
                             EpochText& epoch) {
    const std::string_view release = version.release();
    // The dash goes away together with an empty release, so version 1.2 alone does not turn into
    // '1.2-'.
    const std::string_view releaseMark = release.empty() ? "" : "-";
    switch (form) {
        case UsualForm::deb:
            return {name, "_", version.version(), releaseMark, release, "_", arch, ".deb"};
        case UsualForm::rpm:
            return {name, "-", version.version(), releaseMark, release, ".", arch, ".rpm"};
        case UsualForm::dummy:
            break;
    }
    // Unlike the archive forms, this one carries the epoch, leaves out the arch and fills in an
    // empty version.
    const std::string_view upstream = version.version().empty() ? Version::UNVERSIONED : version.version();
    return {Package::DEFAULT_FILE_PREFIX, name, "-", epoch.of(version), upstream, releaseMark, release, ".rpm"};
}

// Same answer as comparing the text with the joined pieces, but without building that string.
// Empty pieces match anywhere, and text left over at the end means no match.
bool is_made_of(std::string_view text, const BasePieces& pieces) {
    for (const std::string_view piece : pieces) {
        if (!text.starts_with(piece)) return false;
        text.remove_prefix(piece.size());
    }
    return text.empty();
}

// The kind of package that the file's extension names, without its file name yet.
std::unique_ptr<Package> package_for_file(const std::string& packageName, const std::string& versionText,
                                          const std::string& file) {
    std::unique_ptr<Package> package;
    if (std::string_view(file).ends_with(".rpm")) {
        package.reset(new RPMPackage(packageName, versionText));
    } else if (std::string_view(file).ends_with(".deb")) {
        package.reset(new DebPackage(packageName, new DebVersion(versionText)));
    } else {
        // The endings are compared case-sensitively, and an empty file name has neither, so it
        // ends here too.
        error e;
        e << "Unable to create package object from file " << file;
        throw e;
    }
    return package;
}

}  // namespace

// Tens of thousands are kept at once: the fields leave no padding.
static_assert(sizeof(Package) == 17 * sizeof(void*));

Package::Predicate::~Predicate() = default;

// The argument is not looked at, so the base predicate lets any package pass, null included.
bool Package::Predicate::operator()(const Package*) const { return true; }

Package::Package(const std::string& packageName, Version* packageVersion)
    : name(StringPool::intern(packageName)), version(packageVersion), arch(empty_text()), serial(next_serial()) {
    // Paired with leave in the destructor. Constructors of derived classes have not run yet at
    // this point.
    packages_by_serial::enter(serial, this);
}

Package::Package(const std::string& packageName, const std::string& versionText)
    : Package(packageName, new Version(versionText)) {}

Package::~Package() { packages_by_serial::leave(serial); }

// The size is that of the object really made, so a larger derived object can be told from a plain
// Package. The delete below must work from the same size, which the virtual destructor ensures.
void* Package::operator new(std::size_t size) { return take_slot_or_heap<sizeof(Package)>(size); }

void Package::operator delete(void* slot, std::size_t size) noexcept { give_slot_or_heap<sizeof(Package)>(slot, size); }

Package* Package::createFromFile(const std::string& packageName, const std::string& versionText,
                                 const std::string& file) {
    // Held by a unique_ptr until the end, so an error in a setter frees the package; the caller
    // then owns the released pointer.
    std::unique_ptr<Package> package = package_for_file(packageName, versionText, file);
    package->setFileName(file);
    return package.release();
}

Package* Package::createFromFile(const std::string& packageName, const std::string& versionText,
                                 const std::string& file, const std::string& archText) {
    // The arch is set before the file name because setFileName looks for it inside the name. The
    // other way round, the name would be compared with the earlier arch, and setArch would pin it
    // as whole text anyway.
    std::unique_ptr<Package> package = package_for_file(packageName, versionText, file);
    package->setArch(archText);
    package->setFileName(file);
    return package.release();
}

Package* Package::createFromXml(const TiXmlElement* element, type_t letter) {
    const std::string packageName = package_attribute(element, "name");
    const std::string file = package_attribute(element, "file");
    std::string versionText = package_attribute(element, "version");
    const std::string release = package_attribute(element, "release");
    // Version 1.2 with release 3 becomes '1.2-3'; with an empty release it stays '1.2'.
    if (!release.empty()) versionText += "-" + release;

    std::unique_ptr<Package> package;
    if (letter == 'e') {
        auto* extension = new ExtCatalogPackage(packageName, versionText);
        package.reset(extension);
        // Must come before parseRequires, which raises an internal error when the package has no
        // XML node.
        extension->keepXmlCopy(*element);
        package->parseRequires();
    } else {
        package.reset(createFromFile(packageName, versionText, file));
    }
    package->setArch(package_attribute(element, "arch"));
    // An empty file gets this far only for letter 'e', since createFromFile throws on it. With a
    // file named, the three attributes below are required.
    if (!file.empty()) {
        const std::string md5Text = package_attribute(element, "md5");
        const std::string buildTimeText = package_attribute(element, "buildtime");
        const std::string sizeText = package_attribute(element, "size");
        package->setMd5(md5Text.c_str());
        package->setBuildTime(buildTimeText);
        package->setSize(sizeText);
    }
    package->setType(letter);
    return package.release();
}

Version* Package::getVersion() const { return checked_pointer<Version>(version.get()).operator->(); }

// The dependency asked about does the matching and the listed entry is the capability. The self
// provide counts only if it was put in the list, as parseRequires may do.
bool Package::provides(const Dependency* dependency) const {
    for (const DependencyPtr& entry : provideList) {
        if (dependency->matches(entry.get())) return true;
    }
    return false;
}

void Package::readFromFile() {
    static Messages msgs;
    error e(0, 1, 1, 3);
    e << msgs.getMessage("err_basepkg_noread");
    throw e;
}

// '/bin/sh' becomes a file dependency, 'perl >= 5.8' a logical one. An empty text would be an
// internal error in create, so the add methods turn it away beforehand.
DependencyPtr Package::makeDependency(std::string_view text) {
    if (!text.empty() && text[0] == '/') return DependencyPtr(new DependencyFile(std::string(text), 0, "", this));
    return DependencyLogical::create(text, this);
}

// The deb and rpm forms take the arch from the package when the name is rebuilt. Without pinning,
// 'foo-1.0.i386.rpm' would read as 'foo-1.0.x86_64.rpm' once the arch became x86_64.
void Package::setArch(const std::string& text) {
    pinFileName();
    arch = StringPool::intern(text.empty() ? "noarch" : text);
}

void Package::setFileName(std::string_view text) const {
    // Set first, so the branches that keep plain text or nothing need only set the part.
    fileNameForm = FileNameForm::whole;
    // Up to a NUL, as a C text reads.
    const std::string_view whole = text.substr(0, text.find('\0'));
    // A null part means that no name is set; fillFileName may make one up later.
    if (whole.empty()) {
        fileNamePart = nullptr;
        return;
    }
    // The whole text is compared here, so a dummy name with a directory in front does not take
    // this form.
    if (version && whole.ends_with(".rpm") && whole.starts_with(DEFAULT_FILE_PREFIX)) {
        EpochText epoch;
        if (is_made_of(whole, usual_base_pieces(UsualForm::dummy, name, *version, arch, epoch))) {
            fileNamePart = empty_text();
            fileNameForm = FileNameForm::dummy;
            return;
        }
    }
    const bool deb = whole.ends_with(".deb");
    if (version && (deb || whole.ends_with(".rpm"))) {
        // 'pkgs/foo_1.2-3_amd64.deb' has its slash at 4, so base is 5: the prefix 'pkgs/' is
        // pooled, and packages of one directory share it.
        const std::size_t slash = whole.rfind('/');
        const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
        EpochText epoch;
        if (is_made_of(whole.substr(base),
                       usual_base_pieces(deb ? UsualForm::deb : UsualForm::rpm, name, *version, arch, epoch))) {
            // Without a directory the part is the empty text and not null, since null would read
            // as no name set.
            fileNamePart = base == 0 ? empty_text() : StringPool::intern(whole.substr(0, base));
            fileNameForm = deb ? FileNameForm::deb : FileNameForm::rpm;
            return;
        }
    }
    fileNamePart = StringPool::intern(whole);
}

std::string Package::fileNameBuilt() const {
    // The part is the entire name in the whole form and only the directory in the others. Those
    // others are chosen by setFileName only when there is a version, which the dereference below
    // relies on.
    std::string text(fileNamePart ? fileNamePart : "");
    if (fileNameForm == FileNameForm::whole) return text;
    const UsualForm form = fileNameForm == FileNameForm::deb   ? UsualForm::deb
                           : fileNameForm == FileNameForm::rpm ? UsualForm::rpm
                                                               : UsualForm::dummy;
    EpochText epoch;
    for (const std::string_view piece : usual_base_pieces(form, name, *version, arch, epoch)) text += piece;
    return text;
}

void Package::pinFileName() const {
    if (fileNameForm == FileNameForm::whole) return;
    // The text has to be built before the form changes, because fileNameBuilt goes by the form.
    fileNamePart = StringPool::intern(fileNameBuilt());
    fileNameForm = FileNameForm::whole;
}

// The name made up for version 1.2-3 of foo is 'foo-1.2', without the release. It sticks:
// afterwards fileNameAsSet returns it, and parseRequires takes the package as having a file name.
void Package::fillFileName() const {
    if (!fileNamePart) {
        fileNamePart = StringPool::intern(std::string(name) + "-" +
                                          (version ? version->asStringNoRelease() : std::string("(no version)")));
    }
}

// Returns a copy and does not pin, so the compact form stays in place.
std::string Package::getFileName() const {
    fillFileName();
    return fileNameBuilt();
}

// A bare pointer needs the complete text in the pool, so this call gives up the compact form for
// good, until the name is set again.
const char* Package::fileNameText() const {
    fillFileName();
    pinFileName();
    return fileNamePart;
}

// Never makes a name up: without one the result is empty.
std::string_view Package::fileNameAsSet() const {
    if (!fileNamePart) return "";
    pinFileName();
    return fileNamePart;
}

void Package::setBuildTime(const std::string& text) { buildTime = string_to_int(text); }

void Package::setSize(const std::string& text) { size = string_to_int(text); }

void Package::setMd5(const char* text) {
    if (!text || !*text) {
        std::fill(std::begin(md5), std::end(md5), 0);
        return;
    }
    packages::parse_md5_text(text, md5);
}

void Package::setMd5(const std::string& text) {
    // The C text overload reads up to the NUL, so a text that starts with one clears the digest.
    if (text.find('\0') != std::string::npos) return setMd5(text.c_str());
    if (text.empty()) {
        std::fill(std::begin(md5), std::end(md5), 0);
        return;
    }
    packages::parse_md5_text(text, md5);
}

void Package::readFileAttributes() {
    const std::string path(fileNameAsSet());
    installTime = static_cast<std::int32_t>(fileops::last_write_time(path));
    // 32 hex digits and the closing NUL.
    char digest[33];
    // On failure the install time has already been replaced, while the digest and the size keep
    // their old values.
    if (!md5_file(path, digest)) {
        error e(3, 1, 1, 3);
        e << (boost::format("Unable to get MD5 checksum of %s file.") % path).str();
        throw e;
    }
    setMd5(digest);
    size = static_cast<std::int32_t>(fileops::file_size(path));
    // Size 0 is only logged, and the digest and times read above stay.
    if (size == 0) Log::Line(0) << "ERROR: Can't get size for " + path;
}

void Package::addRequire(const char* text) {
    // Only requirements are filtered by isToolFeature; provides, conflicts and obsoletes are not.
    if (!text || !*text || isToolFeature(text)) return;
    requireList.push_back(makeDependency(text));
}

void Package::addProvide(const char* text) {
    if (!text || !*text) return;
    provideList.push_back(makeDependency(text));
}

// The list shares the object, which keeps the owner it had. It must not be null: isKernel takes a
// null entry for the end of the list.
void Package::addProvide(const DependencyPtr& dependency) { provideList.push_back(dependency); }

void Package::addConflict(const char* text) {
    if (!text || !*text) return;
    conflictList.push_back(makeDependency(text));
}

void Package::addObsolete(const char* text) {
    if (!text || !*text) return;
    obsoleteList.push_back(makeDependency(text));
}

DependencyPtr Package::getRequire(std::size_t index) const { return entry_at(requireList, index); }
DependencyPtr Package::getProvide(std::size_t index) const { return entry_at(provideList, index); }
DependencyPtr Package::getConflict(std::size_t index) const { return entry_at(conflictList, index); }
DependencyPtr Package::getObsolete(std::size_t index) const { return entry_at(obsoleteList, index); }

// Later entries move down by one, so a loop that removes must look at the same index again. An
// index past the end does nothing.
void Package::removeRequire(std::size_t index) {
    if (index < requireList.size()) requireList.erase(requireList.begin() + static_cast<std::ptrdiff_t>(index));
}

DependencyPtr Package::getSelfProvide() const {
    if (!selfProvide) {
        // Gives a text such as 'foo = 1.2-3', parsed on the first call and then kept, so a later
        // change of the version would not show in it.
        const std::string text = std::string(name) + " = " + getVersion()->asString();
        selfProvide = const_cast<Package*>(this)->makeDependency(text);
    }
    return selfProvide;
}

bool Package::isKernel() const {
    // Asked of every package of every install group: made once, and never destroyed, as the
    // string pool it names into may go first at exit.
    static const DependencyLogical* const kernel = new DependencyLogical("kernel", nullptr);
    // The listed provides are asked first, so a package of another name that provides 'kernel'
    // counts as well.
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr provide = getProvide(i);
        if (!provide) break;
        if (kernel->matches(provide.get())) return true;
    }
    // The self provide (this name at this version) matches by its name alone; asked so, it is
    // not made for every package installed.
    return std::string_view(name) == "kernel";
}

// Goes by resolver links, not by names: a requirement without resolvers counts for nothing. Owners
// are compared by address, so another object for the same package does not match.
bool Package::requiresPackage(const Package* package) const {
    for (const DependencyPtr& require : requireList) {
        for (std::size_t i = 0;; ++i) {
            DependencyPtr capability = require->getResolver(i);
            if (!capability) break;
            if (capability->owner == package) return true;
        }
    }
    return false;
}

// A property that was never set and one set to the empty text give the same answer.
std::string Package::getProperty(const std::string& key) const {
    if (!extras) return std::string();
    auto it = extras->properties.find(key);
    return it == extras->properties.end() ? std::string() : it->second;
}

std::string Package::evaluateString(const std::string& input) const {
    std::string text = input;
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', pos);
        if (open == std::string::npos) break;
        const std::string::size_type close = text.find(']', open);
        if (close == std::string::npos) break;
        // The key runs to the first closing bracket, so '[a[b]' asks for 'a[b'. An opening bracket
        // without a closing one ends the search and the rest stays as it is.
        const std::string key = text.substr(open + 1, close - open - 1);
        const auto& properties = getProperties();
        auto it = properties.find(key);
        if (it == properties.end()) {
            Log::Line(3) << "debug: Package::evaluateString: undefined property " + key + " in expression " + text;
            // An undefined property keeps its brackets in the text, and the search goes on from
            // its closing one.
            pos = close;
            continue;
        }
        const std::string& value = it->second;
        text.replace(open, close - open + 1, value);
        // With A as 'opt', '[A]/x' becomes 'opt/x' and pos is 0 + 3 - 1 = 2. Starting at the
        // value's last character means a value such as '[B]' is not expanded in turn.
        pos = value.empty() ? open : open + value.size() - 1;
    }
    return text;
}

const std::map<std::string, std::string>& Package::getProperties() const {
    // Shared by the packages without extras, so reading properties does not have to create any.
    static const std::map<std::string, std::string> none;
    return extras ? extras->properties : none;
}

const std::vector<ActionsSequence*>& Package::getActions() const {
    static const std::vector<ActionsSequence*> none;
    return extras ? extras->actionList : none;
}

TiXmlElement* Package::getXmlNode() const {
    return checked_pointer<TiXmlElement>(extras ? extras->xmlNode : nullptr).operator->();
}

void Package::parseRequires() {
    if (!hasXmlNode()) throw internal_error("Package", 572);
    TiXmlElement* xmlNode = extras->xmlNode;
    Log::Line(3) << "debug: Package::parseRequires " + std::string(name) + " filename " + std::string(fileNameAsSet());
    // The package provides itself when it has a file name or, as found below, an 'actions' child.
    bool addSelfProvide = fileNamePart != nullptr;
    for (TiXmlElement* child = xmlNode->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "requires") {
            addRequire(tinybind::get_text(child, false).c_str());
        } else if (tag == "provides") {
            addProvide(tinybind::get_text(child, false).c_str());
        } else if (tag == "conflicts") {
            addConflict(tinybind::get_text(child, false).c_str());
        } else if (tag == "obsoletes") {
            addObsolete(tinybind::get_text(child, false).c_str());
        } else if (tag == "actions") {
            addSelfProvide = true;
        }
    }
    if (addSelfProvide) {
        DependencyPtr self = getSelfProvide();
        // The list and the cached self provide share one object. A second call of parseRequires
        // would append this and the parsed entries again.
        provideList.push_back(self);
        Log::Line(3) << "debug: Package " << name << "::parseRequires: add self provides " << self.get() << " "
                     << to_string(*self);
    }
}

// Gives 'foo-1.2-3.x86_64'; a missing version or an empty arch is left out with its separator.
std::string Package::label() const {
    std::string text = name;
    if (version) version->appendTo(text += '-');
    if (arch && *arch) text.append(".").append(arch);
    return text;
}

std::ostream& operator<<(std::ostream& os, const Package& package) { return os << package.label(); }
