// Coarse progress of an installation run: five numbered stages (init, prep, resolv, download,
// inst) with their steps, the finished and failed flags and the status cookie, published in the
// shared-memory status record. Steps reach the record at most a few times a second (the latest
// one within a fraction of a second, on its own); a stage, the end of the run and a failure
// reach it at once, together with the steps made before them.
#pragma once

#include <string>

class Progress {
public:
    enum { STAGE_INIT = 0, STAGE_PREP = 1, STAGE_RESOLV = 2, STAGE_DOWNLOAD = 3, STAGE_INST = 4 };

    // Progress reports never break the run: stage, step, finish and fail log what went wrong
    // and return.
    // The stage's title is its own unless a catalog key names what the run does in it.
    void stage(unsigned stage, unsigned steps, const char* titleKey = nullptr);
    void step(const std::string& id, const std::string& title);
    void finish();
    void fail(const std::string& text);
    // The run ended on a stop that was asked for (a signal, a cancel): not a success, not a failure.
    void stop(const std::string& text);
    // Raises error when the record cannot be reached: the status server relies on the cookie.
    void setCookie(const std::string& cookie);

    // From now on the record is another run's: a listing that reads beside the run that holds the
    // installer lock publishes nothing in it (stage, step, finish, fail and stop only log).
    static void leaveRecordToHolder();

    // Whether this process has begun a stage at or after the given one (the record may be
    // another process's by now): a run that never began installing changed no package.
    static bool reached(unsigned stage);
    // Forgets the stages begun so far, for tests that play several runs in one process.
    static void forgetStagesForTests();
};
