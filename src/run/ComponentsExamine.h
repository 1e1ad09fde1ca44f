// The examination scripts of the builds and components being installed or upgraded: collected
// once, fetched from the installation source, run, and their findings kept for the user.
#pragma once

#include <string>
#include <vector>

#include "inventory/BuildInfFile.h"

// Keeps separate lists and results for the scripts run before and after the setup. Construction
// fills the lists, the do methods run them, and the result vectors can then go to
// ExamineResultFormatter for printing.
class ComponentManager;
class FileFetcher;

class ComponentsExamine {
public:
    struct examination_t : BuildInfFile::examine_t {
        examination_t(const BuildInfFile::examine_t& e, const std::string& ctx)
            : BuildInfFile::examine_t(e), context(ctx) {}
        // Leaves out context and base_dir, so the same script named by two components counts as
        // one.
        bool operator==(const examination_t& o) const {
            return scope == o.scope && name == o.name && script == o.script && launcher == o.launcher &&
                   options == o.options;
        }
        std::string context;
    };
    struct result_t {
        std::string name;
        std::string output;
        std::string error;
        // Set only for exit code 2; doPreExamineAndCheckForCriticalIssues returns false on it.
        bool critical;
    };

    ComponentsExamine(const ComponentManager* componentManager, const FileFetcher* fetcher);

    bool doPreExamine();
    bool doPreExamineAndCheckForCriticalIssues();
    bool doPostExamine();

    void addExamination(const BuildInfFile::examine_t& record, int mode, const std::string& context);

    std::vector<examination_t> pre_examinations;
    std::vector<examination_t> post_examinations;
    // Held as a plain pointer and used at each run, so the fetcher must outlive the runs.
    const FileFetcher* fetcher;
    std::vector<result_t> pre_results;
    std::vector<result_t> post_results;

private:
    bool runExaminations(const std::vector<examination_t>& list, std::vector<result_t>& results, const char* operation,
                         const char* stepName);
};

class ExamineResultFormatter {
public:
    virtual ~ExamineResultFormatter() = default;
    // Virtual so that a derived formatter can change how error lines look while format keeps the
    // layout.
    virtual std::string formatLine(const std::string& line);
    std::string format(const std::vector<ComponentsExamine::result_t>& results);
};
