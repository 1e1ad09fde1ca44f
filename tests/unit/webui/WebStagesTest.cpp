// The stages of web mode's choice on its way to a job: each way forward and back, and the requests
// and events a stage does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "webui/WebStages.h"

namespace {

using web_stages::Event;
using web_stages::Stage;

const Stage ALL[] = {Stage::RELEASES_SENT, Stage::PRESETTING, Stage::CHOOSING, Stage::CHOSEN,
                     Stage::EXAMINING,     Stage::EXAMINED,   Stage::SETTING,  Stage::SETTINGS_SENT,
                     Stage::SET,           Stage::STARTED,    Stage::ENDED,    Stage::SUMMED};

std::string name(std::optional<Stage> stage) { return stage ? web_stages::row(*stage).name : "refused"; }

TEST(WebStages, EachWayForwardAndBackLeadsToItsStage) {
    struct Case {
        Stage from;
        Event event;
        std::optional<Stage> to;
    };
    const Case cases[] = {
        // Before a choice: new releases ask for the installation types, a preset applied that the
        // admin customizes leaves the choice to the admin.
        {Stage::RELEASES_SENT, Event::RELEASES_NEW, Stage::CHOOSING},
        {Stage::PRESETTING, Event::PRESET_APPLIED, Stage::CHOOSING},
        // Releases not judged yet, or a type chosen for new releases, ask for nothing yet; no
        // preset is applied that was not asked for.
        {Stage::CHOOSING, Event::RELEASES_NEW, std::nullopt},
        {Stage::PRESETTING, Event::RELEASES_NEW, std::nullopt},
        {Stage::CHOOSING, Event::PRESET_APPLIED, std::nullopt},
        {Stage::RELEASES_SENT, Event::PRESET_APPLIED, std::nullopt},
        {Stage::CHOSEN, Event::PRESET_APPLIED, std::nullopt},
        {Stage::RELEASES_SENT, Event::EXAMINATION_BEGUN, std::nullopt},
        {Stage::PRESETTING, Event::EXAMINATION_BEGUN, std::nullopt},
        {Stage::PRESETTING, Event::JOB_STARTING, std::nullopt},
        // The way to a job.
        {Stage::CHOSEN, Event::EXAMINATION_BEGUN, Stage::EXAMINING},
        {Stage::EXAMINING, Event::EXAMINATION_PASSED, Stage::EXAMINED},
        {Stage::EXAMINING, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
        {Stage::EXAMINED, Event::SETTINGS_SHOWN, Stage::SETTING},
        {Stage::EXAMINED, Event::NO_SETTINGS, Stage::SET},
        {Stage::SETTING, Event::SETTINGS_SENT, Stage::SETTINGS_SENT},
        {Stage::SETTINGS_SENT, Event::SETTINGS_TAKEN, Stage::SET},
        {Stage::SET, Event::JOB_STARTING, Stage::STARTED},
        // Back: refused values, the examination's page again, a failed start tried again.
        {Stage::SETTINGS_SENT, Event::SETTINGS_REFUSED, Stage::SETTING},
        {Stage::SETTING, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
        {Stage::STARTED, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
        {Stage::STARTED, Event::SETTINGS_SENT, Stage::SETTINGS_SENT},
        {Stage::CHOSEN, Event::NOTHING_CHOSEN, Stage::CHOOSING},
        // After the job: its summary read, and a give-up of what a failed job left owed.
        {Stage::ENDED, Event::SUMMARY_READ, Stage::SUMMED},
        {Stage::SUMMED, Event::GIVE_UP_STARTED, Stage::STARTED},
        // No summary without the job's end, no give-up without the summary, and no job or change of
        // the choice from an ended one.
        {Stage::STARTED, Event::SUMMARY_READ, std::nullopt},
        {Stage::CHOOSING, Event::SUMMARY_READ, std::nullopt},
        {Stage::ENDED, Event::GIVE_UP_STARTED, std::nullopt},
        {Stage::STARTED, Event::GIVE_UP_STARTED, std::nullopt},
        {Stage::SET, Event::GIVE_UP_STARTED, std::nullopt},
        {Stage::ENDED, Event::JOB_STARTING, std::nullopt},
        {Stage::SUMMED, Event::JOB_STARTING, std::nullopt},
        {Stage::SUMMED, Event::EXAMINATION_IGNORED, std::nullopt},
        {Stage::ENDED, Event::SETTINGS_SENT, std::nullopt},
        // What skips a step is refused: no examination or settings of a choice not confirmed, no
        // settings before the examination, no job before the settings.
        {Stage::CHOOSING, Event::EXAMINATION_IGNORED, std::nullopt},
        {Stage::CHOOSING, Event::SETTINGS_SENT, std::nullopt},
        {Stage::CHOSEN, Event::EXAMINATION_IGNORED, std::nullopt},
        {Stage::CHOSEN, Event::EXAMINATION_PASSED, std::nullopt},
        {Stage::EXAMINING, Event::SETTINGS_SENT, std::nullopt},
        {Stage::EXAMINING, Event::NO_SETTINGS, std::nullopt},
        {Stage::SETTING, Event::SETTINGS_TAKEN, std::nullopt},
        {Stage::SETTING, Event::JOB_STARTING, std::nullopt},
        {Stage::CHOOSING, Event::JOB_STARTING, std::nullopt},
        {Stage::STARTED, Event::JOB_STARTING, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(c.to), name(web_stages::next(c.from, c.event)))
            << web_stages::row(c.from).name << " on event " << static_cast<int>(c.event);
    // Releases, a type or a choice sent, a choice confirmed, and releases refused start over from
    // any stage, and so does the summary asked after a job; the model dropped does too, but releases
    // or a preset sent wait for the new model, and an ended job keeps its end. A job's end is taken
    // in whatever stage the requests left.
    for (const Stage stage : ALL) {
        EXPECT_EQ(name(Stage::CHOSEN), name(web_stages::next(stage, Event::CHOICE_MADE))) << name(stage);
        EXPECT_EQ(name(Stage::CHOOSING), name(web_stages::next(stage, Event::CHOICE_SENT))) << name(stage);
        EXPECT_EQ(name(Stage::RELEASES_SENT), name(web_stages::next(stage, Event::RELEASES_SENT))) << name(stage);
        EXPECT_EQ(name(Stage::PRESETTING), name(web_stages::next(stage, Event::TYPE_SENT))) << name(stage);
        EXPECT_EQ(name(Stage::PRESETTING), name(web_stages::next(stage, Event::RELEASES_INSTALLED))) << name(stage);
        EXPECT_EQ(name(Stage::CHOOSING), name(web_stages::next(stage, Event::RELEASES_REFUSED))) << name(stage);
        EXPECT_EQ(name(Stage::CHOOSING), name(web_stages::next(stage, Event::JOB_CLEARED))) << name(stage);
        EXPECT_EQ(name(Stage::ENDED), name(web_stages::next(stage, Event::JOB_ENDED))) << name(stage);
        const bool waits = stage == Stage::RELEASES_SENT || stage == Stage::PRESETTING || stage == Stage::ENDED ||
                           stage == Stage::SUMMED;
        EXPECT_EQ(name(waits ? stage : Stage::CHOOSING), name(web_stages::next(stage, Event::DROPPED))) << name(stage);
    }
}

// A stage takes a request that moves the choice exactly where the request's event leads somewhere,
// and the requests are refused where they would skip a step.
TEST(WebStages, AStageTakesTheRequestsWhoseEventsItTakes) {
    struct Request {
        const char* command;
        Event event;
        std::vector<Stage> takenBy;
    };
    const Request requests[] = {
        {"set_pre_examine", Event::EXAMINATION_IGNORED, {Stage::EXAMINING, Stage::SETTING, Stage::STARTED}},
        {"set_component_params", Event::SETTINGS_SENT, {Stage::SETTING, Stage::STARTED}},
    };
    for (const Request& request : requests) {
        for (const Stage stage : ALL) {
            const bool expected =
                std::find(request.takenBy.begin(), request.takenBy.end(), stage) != request.takenBy.end();
            EXPECT_EQ(expected, web_stages::takes(stage, request.command)) << request.command << " " << name(stage);
            EXPECT_EQ(expected, web_stages::next(stage, request.event).has_value())
                << request.command << " " << name(stage);
        }
    }
    EXPECT_FALSE(web_stages::takes(Stage::SETTING, "get_progress"));
}

// Each row stands at its stage's place, and the way to a job shows the examination's page and then
// the settings' page.
TEST(WebStages, TheWayToAJobShowsTheExaminationAndTheSettingsPages) {
    for (const Stage stage : ALL) EXPECT_EQ(stage, web_stages::row(stage).stage) << name(stage);
    const Event path[] = {Event::CHOICE_MADE,    Event::EXAMINATION_BEGUN, Event::EXAMINATION_PASSED,
                          Event::SETTINGS_SHOWN, Event::SETTINGS_SENT,     Event::SETTINGS_TAKEN,
                          Event::JOB_STARTING};
    Stage stage = Stage::CHOOSING;
    std::vector<std::string> pages;
    for (const Event event : path) {
        const std::optional<Stage> to = web_stages::next(stage, event);
        ASSERT_TRUE(to) << name(stage) << " on event " << static_cast<int>(event);
        stage = *to;
        if (*web_stages::row(stage).page != '\0') pages.push_back(web_stages::row(stage).page);
    }
    EXPECT_EQ(Stage::STARTED, stage);
    EXPECT_EQ((std::vector<std::string>{"examine", "params"}), pages);
}

}  // namespace
