// One package that a run knows about: installed on the host, offered by a product build or a
// repository, an extension of the extension catalog, or a dummy package of the repository's own
// bookkeeping. It carries the package's identity, what is known of its file, its dependencies,
// free-form properties and the package source it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/ActionPackage.h"
#include "common/Version.h"
#include "packages/Dependency.h"
#include "packages/DependencyList.h"

class ActionsSequence;
class Source;
class TiXmlElement;

class Package : public ActionPackage {
public:
    // One type letter: 'n' none (not classified yet), 's' installed, 'b' product build package,
    // 't' package of a build's thirdparty section, 'u' package of a build's updates section or
    // of an operating-system or additional repository, 'e' extension of the extension catalog,
    // 'd' dummy, 'z' removed (to be purged from the repository).
    using type_t = int;

    // A test on packages; the default accepts every package.
    class Predicate {
    public:
        virtual ~Predicate();
        virtual bool operator()(const Package* package) const;
    };

    // Takes ownership of the version (which may be null for packages that learn it later).
    Package(const std::string& name, Version* version);
    // The version is parsed from the text; an empty text raises err_empty_version.
    Package(const std::string& name, const std::string& versionText);
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    // Deletes neither the action sequences nor the XML element.
    virtual ~Package();

    // A repository reads packages by the ten thousand: the plain kinds take their slots from a
    // pool instead of the heap, which spares each its heap block and its search of the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* slot, std::size_t size) noexcept;

    // An RPMPackage for a file name ending in ".rpm", a DebPackage for ".deb"; anything else
    // raises error. The file name becomes the package's file name.
    static Package* createFromFile(const std::string& name, const std::string& versionText,
                                   const std::string& fileName);
    // The same with the arch set (as setArch sets it) before the file name, so that a file name
    // of the usual form, made of name, version and arch, is kept without its base name.
    static Package* createFromFile(const std::string& name, const std::string& versionText, const std::string& fileName,
                                   const std::string& arch);
    // From a 'package' element of a build description; type 'e' gives an ExtCatalogPackage that
    // keeps a copy of the element and reads its dependency children.
    static Package* createFromXml(const TiXmlElement* element, type_t type);
    // Reads one record of the package-cache line format, up to and including its X line. The
    // counter goes up by one per line read. The package has type 'n' and no source.
    static Package* createFromCache(std::FILE* stream, int& lineCounter);
    // Makes the package from the collected once-tags of a record (tag letter to value).
    static Package* createFromTags(std::map<char, std::string> tags);

    // Refuses a null version with the null-pointer error.
    virtual Version* getVersion() const;
    // Whether one of the provides entries satisfies the dependency; the self provide is not asked.
    virtual bool provides(const Dependency* dependency) const;
    // Fills name, version and architecture from the package file; the base class refuses.
    virtual void readFromFile();
    // A file dependency for a text that begins with '/', else a logical one; owned by this package.
    virtual DependencyPtr makeDependency(std::string_view text);

    void setType(type_t letter) { type = letter; }
    type_t getType() const { return type; }
    // An empty text gives "noarch".
    void setArch(const std::string& text);

    // Const, as the file name is mutable: a download records where the file of a package, held
    // as const, now is. A base name of the usual form for the package's name, version and arch
    // (name_version_arch.deb, name-version.arch.rpm, the version without epoch) is not stored:
    // it is made again when asked, byte for byte the text that was set; so is the cache reader's
    // default for a record without a file name (dummy_filename_name-version.rpm), which the
    // kept yum list then replaces. The text is read up to a NUL, as its C text would be.
    void setFileName(std::string_view text) const;
    // Filled on first use when empty: name, '-' and the version without release.
    std::string getFileName() const;
    // The printed form: name-version.arch (the arch when there is one).
    std::string label() const;
    // The same without a copy; valid until the process ends.
    const char* fileNameText() const;
    // The file name as set (or filled), without the default; empty when there is none. Valid
    // until the process ends.
    std::string_view fileNameAsSet() const;
    // Fills the default file name when none is set, as the getters do.
    void fillFileName() const;

    void setBuildTime(std::int32_t time) { buildTime = time; }
    void setBuildTime(const std::string& text);
    std::int32_t getBuildTime() const { return buildTime; }
    void setSize(const std::string& text);
    // 32 or 64 hexadecimal digits (only the first 32 are read); null or empty clears the MD5.
    void setMd5(const char* text);
    // The same for a text held as a string (up to a NUL, as its C text would be read), without
    // copying it.
    void setMd5(const std::string& text);
    // Install time, MD5 and size of the package file named by the file name.
    void readFileAttributes();

    // Texts beginning "rpmlib(" (the package tool's own features) and empty texts are ignored.
    void addRequire(const char* text);
    // Whether a requirement names one of the package tool's own features.
    static bool isToolFeature(std::string_view text) { return text.substr(0, 7) == "rpmlib("; }
    // The cache reader's file name for a record without one: this, the name, '-', the version as
    // printed, ".rpm".
    static constexpr std::string_view DEFAULT_FILE_PREFIX = "dummy_filename_";
    void addProvide(const char* text);
    void addProvide(const DependencyPtr& dependency);
    void addConflict(const char* text);
    void addObsolete(const char* text);
    // Empty when the index is not below the list's length.
    DependencyPtr getRequire(std::size_t index) const;
    DependencyPtr getProvide(std::size_t index) const;
    DependencyPtr getConflict(std::size_t index) const;
    DependencyPtr getObsolete(std::size_t index) const;
    void removeRequire(std::size_t index);

    // "name = version", made once and kept.
    DependencyPtr getSelfProvide() const;
    bool isKernel() const;
    // Whether one of the requirements is linked by the resolver to a provide of the package.
    bool requiresPackage(const Package* package) const;

    void setProperty(const std::string& key, const std::string& value) { ownExtras().properties[key] = value; }
    std::string getProperty(const std::string& key) const;
    // Empty when none was set.
    const std::map<std::string, std::string>& getProperties() const override;
    void setProperties(const std::map<std::string, std::string>& all) { ownExtras().properties = all; }
    // Replaces each "[NAME]" whose NAME is a property by its value; an inserted value is not
    // searched again (but for its last character).
    std::string evaluateString(const std::string& text) const override;
    const char* actionPackageName() const override { return name; }

    void addActions(ActionsSequence* actions) { ownExtras().actionList.push_back(actions); }
    // Empty when none was added.
    const std::vector<ActionsSequence*>& getActions() const;

    void setXmlNode(TiXmlElement* element) { ownExtras().xmlNode = element; }
    bool hasXmlNode() const { return extras && extras->xmlNode; }
    // Refuses a null element with the null-pointer error.
    TiXmlElement* getXmlNode() const;
    // Reads the requires, provides, conflicts and obsoletes children of the XML element; with an
    // 'actions' child or a file name the self provide is added to the provides.
    void parseRequires();

    // The order of the fields leaves no padding: tens of thousands of packages are kept at once.
    // Interned.
    const char* name;
    std::unique_ptr<Version> version;
    type_t type = 'n';
    std::int32_t buildTime = 0;
    // Interned; the empty text until set.
    const char* arch;
    unsigned char md5[16] = {};
    std::int32_t installTime = 0;
    std::int32_t size = 0;
    DependencyList requireList;
    DependencyList provideList;
    DependencyList conflictList;
    DependencyList obsoleteList;
    // The source the package came from; set by the repository.
    const Source* source = nullptr;
    mutable DependencyPtr selfProvide;
    // Order of creation in this process: the stable key that orders packages wherever no
    // property of their own decides, so that the same input gives the same result in every run.
    const std::uint32_t serial;

protected:
    // Stores the whole file name, so that a change of name, version or arch leaves it as it was.
    void pinFileName() const;

private:
    // How the file name is held: whole, or as its directory and a base name of a usual form (of
    // dpkg, of rpm, or the cache reader's default for a record without one).
    enum class FileNameForm : std::uint32_t { whole, deb, rpm, dummy };
    // The whole file name, as set, from fileNamePart: the base name is made for a usual form.
    std::string fileNameBuilt() const;

    mutable FileNameForm fileNameForm = FileNameForm::whole;
    // Interned: the whole file name, or the directory part (up to its last '/', possibly empty)
    // of a usual form; null while there is none. Most packages keep one for their whole life.
    mutable const char* fileNamePart = nullptr;

    // What only build and catalog packages carry, apart so that the tens of thousands of
    // repository packages do not pay for it.
    struct Extras {
        TiXmlElement* xmlNode = nullptr;
        std::map<std::string, std::string> properties;
        std::vector<ActionsSequence*> actionList;
    };
    Extras& ownExtras() {
        if (!extras) extras = std::make_unique<Extras>();
        return *extras;
    }
    std::unique_ptr<Extras> extras;
};

// Orders packages by creation; for ordered containers keyed by package pointers.
struct PackageOrder {
    bool operator()(const Package* a, const Package* b) const { return a->serial < b->serial; }
};

// Packages passed between the resolver, the install steps and the reporters; never owning.
using cpkgs_t = std::vector<const Package*>;

// name, then '-' and the version when there is one, then '.' and the arch when it is not empty.
std::ostream& operator<<(std::ostream& os, const Package& package);
