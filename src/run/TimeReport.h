// How long one installation action took and how it ended, appended as an "action" element to the
// cumulative statistics file under /var/log/velmo/install.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class BuildManager;
class ComponentManager;
class TiXmlElement;

class TimeReport {
public:
    struct release_t {
        std::string id;
        std::string action;
        int update_mode;
    };
    struct component_t {
        std::string name;
        std::string mode;
        std::string from;
        std::string to;
    };

    TimeReport();
    // Never throws: the statistics never change the outcome of an action.
    void report(const BuildManager* buildManager, const ComponentManager* componentManager, bool success);
    void save();
    static std::string getFileName();
    // Adds the action to the reports of the statistics file; a file that cannot be read is moved
    // aside (named with the timestamp) and a new one begun. Failures are only logged.
    static void appendAction(const std::string& file, const TiXmlElement& action, const std::string& timestamp);

    std::time_t start_time;
    int duration = 0;
    std::string status;
    std::vector<component_t> components;
    std::vector<release_t> releases;

private:
    TiXmlElement makeReleaseElement() const;
    TiXmlElement makePatchReleaseElement() const;
};
