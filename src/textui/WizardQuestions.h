// The text wizard's way with a plan's questions, in the plan's order: an old patch is asked on a
// question page, a kernel on the packages page; a question that goes back is shown before the
// component page comes back, and one that is refused ends the run with its words.
#pragma once

#include "engine/Plan.h"

class DlgMaker;

struct WizardAnswers {
    // The result of the last page the questions showed, or the one before them when none asked.
    int last = 0;
    // A question sent the admin back to the choice of components.
    bool goesBack = false;
    // The packages page asks about the kernel.
    bool kernelOnPackages = false;
};

// Meets the plan's questions as the meeting says; the admin's yes goes into the plan's answers.
// last: the result of the page before.
WizardAnswers meet_in_wizard(engine::Plan& plan, const engine::Meeting& meeting, DlgMaker& maker, int last);
