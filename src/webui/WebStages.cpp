#include "webui/WebStages.h"

#include <algorithm>

namespace web_stages {

namespace {

struct Move {
    Stage from;
    Event event;
    Stage to;
};

// The events that any stage takes: releases, a type or a choice sent, a choice confirmed, and the
// model dropped.
std::optional<Stage> from_any(Stage stage, Event event) {
    switch (event) {
        case Event::CHOICE_MADE:
            return Stage::CHOSEN;
        case Event::RELEASES_SENT:
            return Stage::RELEASES_SENT;
        case Event::TYPE_SENT:
        case Event::RELEASES_INSTALLED:
            return Stage::PRESETTING;
        case Event::JOB_ENDED:
            return Stage::ENDED;
        case Event::DROPPED:
            // What the admin sent is for the model that the new releases load; the model read anew
            // after a job is dropped while the job's end stays taken in.
            if (stage == Stage::RELEASES_SENT || stage == Stage::PRESETTING || stage == Stage::ENDED ||
                stage == Stage::SUMMED)
                return stage;
            return Stage::CHOOSING;
        case Event::CHOICE_SENT:
        case Event::RELEASES_REFUSED:
        case Event::JOB_CLEARED:
            return Stage::CHOOSING;
        default:
            return std::nullopt;
    }
}

const Move MOVES[] = {
    {Stage::RELEASES_SENT, Event::RELEASES_NEW, Stage::CHOOSING},
    {Stage::PRESETTING, Event::PRESET_APPLIED, Stage::CHOOSING},
    {Stage::CHOSEN, Event::NOTHING_CHOSEN, Stage::CHOOSING},
    {Stage::CHOSEN, Event::EXAMINATION_BEGUN, Stage::EXAMINING},
    {Stage::EXAMINING, Event::EXAMINATION_PASSED, Stage::EXAMINED},
    {Stage::EXAMINING, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
    // Back on the examination's page from the settings, or after the job's start failed.
    {Stage::SETTING, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
    {Stage::STARTED, Event::EXAMINATION_IGNORED, Stage::EXAMINED},
    {Stage::EXAMINED, Event::NO_SETTINGS, Stage::SET},
    {Stage::EXAMINED, Event::SETTINGS_SHOWN, Stage::SETTING},
    {Stage::SETTING, Event::SETTINGS_SENT, Stage::SETTINGS_SENT},
    {Stage::STARTED, Event::SETTINGS_SENT, Stage::SETTINGS_SENT},
    {Stage::SETTINGS_SENT, Event::SETTINGS_REFUSED, Stage::SETTING},
    {Stage::SETTINGS_SENT, Event::SETTINGS_TAKEN, Stage::SET},
    {Stage::SET, Event::JOB_STARTING, Stage::STARTED},
    {Stage::ENDED, Event::SUMMARY_READ, Stage::SUMMED},
    // Only a failed job whose summary was read offers its owed work to be given up.
    {Stage::SUMMED, Event::GIVE_UP_STARTED, Stage::STARTED},
};

}  // namespace

const std::vector<Row>& rows() {
    static const std::vector<Row> ROWS{
        {Stage::RELEASES_SENT, "releases sent", "", {}},
        {Stage::PRESETTING, "presetting", "", {}},
        {Stage::CHOOSING, "choosing", "", {}},
        {Stage::CHOSEN, "chosen", "", {}},
        {Stage::EXAMINING, "examining", "examine", {"set_pre_examine"}},
        {Stage::EXAMINED, "examined", "", {}},
        {Stage::SETTING, "setting", "params", {"set_pre_examine", "set_component_params"}},
        {Stage::SETTINGS_SENT, "settings sent", "", {}},
        {Stage::SET, "set", "", {}},
        {Stage::STARTED, "started", "", {"set_pre_examine", "set_component_params"}},
        {Stage::ENDED, "ended", "", {}},
        {Stage::SUMMED, "summed", "", {}},
    };
    return ROWS;
}

const Row& row(Stage stage) { return rows().at(static_cast<std::size_t>(stage)); }

std::optional<Stage> next(Stage stage, Event event) {
    if (const std::optional<Stage> any = from_any(stage, event)) return any;
    for (const Move& move : MOVES)
        if (move.from == stage && move.event == event) return move.to;
    return std::nullopt;
}

bool takes(Stage stage, const std::string& command) {
    const std::vector<std::string>& taken = row(stage).takes;
    return std::find(taken.begin(), taken.end(), command) != taken.end();
}

}  // namespace web_stages
