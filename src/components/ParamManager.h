// The owner of all component settings of a run: creates them from the build descriptions, walks
// them for its visitors, applies the run's options, writes the options file and the export files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "components/Param.h"

class ComponentManager;
class OptionValues;
class SubParams;
class TiXmlElement;

class ParamManager {
public:
    class Visitor {
    public:
        virtual ~Visitor();
        virtual void begin() {}
        virtual void visit(std::shared_ptr<Param> param) = 0;
        virtual void enterSubParams(std::shared_ptr<SubParams>) {}
        virtual void enterBranch(std::shared_ptr<SubParams>, const std::string&) {}
        virtual void leaveBranch(std::shared_ptr<SubParams>, const std::string&) {}
        virtual void leaveSubParams(std::shared_ptr<SubParams>) {}
        virtual void end() {}
    };

    // Applies the run's option values; refused values are collected into one error.
    class ParamLoader : public Visitor {
    public:
        explicit ParamLoader(OptionValues* options);
        void visit(std::shared_ptr<Param> param) override;

        OptionValues* options;
        std::ostringstream errors;
    };

    // Collects what the options file keeps; write() puts it on a stream.
    class ParamFileSaver : public Visitor {
    public:
        void visit(std::shared_ptr<Param> param) override;
        // Whether a setting of this product was reached at all.
        bool empty() const { return sections.empty(); }
        // The sections in ascending order of product id.
        void write(std::ostream& out) const;

        std::map<std::string, std::vector<std::shared_ptr<Param>>> sections;
    };

    // Writes each product's values to the export file its build names.
    class ParamFileExport : public Visitor {
    public:
        // One export file: written beside its final path and moved there by finish().
        class file_t {
        public:
            file_t(const std::string& productId, const std::string& path);
            file_t(const file_t&) = delete;
            file_t& operator=(const file_t&) = delete;
            // Removes the unfinished temporary file.
            ~file_t();
            void write(const std::string& line);
            // Moves the written file into place; failures raise error. False when nothing was
            // written to the path (refused or unopenable).
            bool finish();

            std::string productId;
            std::string path;

        private:
            std::string tempPath;
            int fd = -1;
            bool failed = false;
            int failure = 0;
        };

        void visit(std::shared_ptr<Param> param) override;

        std::vector<std::shared_ptr<file_t>> files;
    };

    ParamManager();
    ParamManager(const ParamManager&) = delete;
    ParamManager& operator=(const ParamManager&) = delete;
    // Removes the export files; never saves: that is save(), called by the flow.
    ~ParamManager();

    void init(ComponentManager* components);

    void loadSettings(checked_pointer<QzComponent> component, TiXmlElement* settings);
    void create(checked_pointer<QzComponent> component, TiXmlElement* element, std::shared_ptr<SubParams> parent,
                const std::string& branch);
    std::shared_ptr<Param> createSetting(checked_pointer<QzComponent> component, TiXmlElement* element);
    static std::string get_localized_text_from_subnode(TiXmlElement* element, const std::string& child);
    // Forgets the settings of a component that left the tree (replaced by an add-on's).
    void dropSettingsOf(const QzComponent* component);

    // start: the walk delivers settings from this one on (all when empty); editableOnly skips
    // top-level settings that are inactive or read-only.
    void accept(Visitor& visitor, std::shared_ptr<Param> start = nullptr, bool editableOnly = false);
    void loadFromOptions();
    int countComponentsWithParams();
    // The editable settings, in walk order, that the installation cannot go without
    // (Param::needsValue): the top-level ones and those of the branches that the values or
    // defaults choose, the way the wizards reach them.
    std::vector<std::shared_ptr<Param>> missingRequired();
    // Before the installed state is known (nothing is read or set that needs it): the top-level
    // settings of components that all pass `installs` which the installation cannot go without
    // and which neither have a value nor get one from `given` (per product, the ids of the values
    // that the options give). Branches are left to missingRequired.
    std::vector<std::shared_ptr<Param>> missingRequiredFor(
        const std::function<bool(const QzComponent&)>& installs,
        const std::map<std::string, std::map<std::string, std::string>>& given);
    int countComponentsWithAllValues();
    void expandMacros(std::string& text) const;

    // Writes the options file of the home directory; failures to write it raise error.
    void save();
    // Writes the options file at this path (its directory must exist).
    void saveTo(const std::string& path);
    void exportToFiles();

    const std::vector<std::shared_ptr<Param>>& getParams() const { return params; }
    // Top-level settings made by hand, for tests.
    std::vector<std::shared_ptr<Param>>& params_for_tests() { return params; }
    const std::vector<std::string>& getExportedFiles() const { return exportedFiles; }

    // The instance that default values expand against.
    static ParamManager* current;

private:
    std::vector<std::shared_ptr<Param>> params;
    std::vector<std::string> exportedFiles;
};

// The limits that a setting's type puts on its value (length, range), in the current language;
// empty for a setting without any.
std::string setting_limits(const Param& param);

// The text with "[LOCALE]" and "[<setting id>]" expanded by the current settings owner; unchanged
// while there is none.
std::string expand_setting_macros(const std::string& text);
