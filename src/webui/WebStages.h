// Where web mode's choice of components stands on its way to a job: each stage, the page it shows
// once entered, the requests it takes, and where each event leads from it. The processing half
// runs the work of the stage it finds; a request that moves the choice is refused by a stage that
// does not take it, so that no request skips the examination or the settings of the choice that
// the admin confirmed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace web_stages {

enum class Stage {
    // The admin sent releases (product_selection): whether they are installed decides the page.
    RELEASES_SENT,
    // An installation type was chosen, or the releases are all installed: the components are preset
    // once the model is loaded.
    PRESETTING,
    // No confirmed choice: the admin chooses the components.
    CHOOSING,
    // The choice and its plan are confirmed; the examination comes next.
    CHOSEN,
    // The examination runs, or waits on its page for the admin's go-ahead.
    EXAMINING,
    // The examination passed; the settings come next.
    EXAMINED,
    // The settings page waits for the admin's values.
    SETTING,
    // The admin's values came and wait to be taken.
    SETTINGS_SENT,
    // Nothing is left to ask: the job starts.
    SET,
    // The job was started, or its start failed: the admin may send the settings again.
    STARTED,
    // The job's end was taken in and the model read anew, but the summary could not be read.
    ENDED,
    // The job's end was taken in and the model read anew for the summary.
    SUMMED,
};

enum class Event {
    // The admin sent releases (product_selection).
    RELEASES_SENT,
    // The admin chose an installation type (installation_type_selection).
    TYPE_SENT,
    // The releases sent are not all installed: the installation types are asked.
    RELEASES_NEW,
    // The releases are all installed: their components are preset.
    RELEASES_INSTALLED,
    // The releases could not be selected, or were answered with their faults or cautions: nothing
    // is preset.
    RELEASES_REFUSED,
    PRESET_APPLIED,
    // The admin confirmed a choice, or an installation type chose it.
    CHOICE_MADE,
    // The model went; the choice starts over, while releases or a preset sent wait for the new one,
    // and an ended job keeps its end.
    DROPPED,
    // The admin sent a choice: the one confirmed before stands no more.
    CHOICE_SENT,
    // A confirmed choice that changes nothing.
    NOTHING_CHOSEN,
    EXAMINATION_BEGUN,
    EXAMINATION_PASSED,
    // The admin went on past the examination's findings (set_pre_examine).
    EXAMINATION_IGNORED,
    NO_SETTINGS,
    SETTINGS_SHOWN,
    // The admin's values came (set_component_params).
    SETTINGS_SENT,
    SETTINGS_REFUSED,
    SETTINGS_TAKEN,
    JOB_STARTING,
    // The job ended and its end is taken in, in whatever stage the admin's requests left it.
    JOB_ENDED,
    SUMMARY_READ,
    // The failure page's give-up started a job on the model read after the failed one.
    GIVE_UP_STARTED,
    // The summary was asked for: the ended job goes.
    JOB_CLEARED,
};

struct Row {
    Stage stage;
    const char* name;
    // The page shown once the stage is entered, "" when it keeps the page shown.
    const char* page;
    // The requests that move the choice and that the stage takes.
    std::vector<std::string> takes;
};

// The rows, one for each stage in the order of the enumeration.
const std::vector<Row>& rows();
const Row& row(Stage stage);
// Where the event leads from the stage; nothing when the stage does not take it.
std::optional<Stage> next(Stage stage, Event event);
// Whether the stage takes the request.
bool takes(Stage stage, const std::string& command);

}  // namespace web_stages
