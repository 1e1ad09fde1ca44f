#include "webui/WebStopRules.h"

#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Driver.h"
#include "inventory/RequiredVersion.h"
#include "webui/WebUiTransport.h"

WebStopRules::Verdict WebStopRules::decide(const Situation& situation) {
    // The program's own exit is never held up, nor turned into a stop.
    if (situation.event == Event::ProgramExit) return Verdict::PassOn;
    if (situation.signals > 0) {
        // The job's loops got the stop request; the run waits for its step to end, unless the
        // user, tired of waiting, signals again. A package tool cut short can leave the package
        // system broken: its call is waited for, however often the user signals.
        if (!situation.jobRunning) return Verdict::Stop;
        if (situation.toolRunning) return Verdict::WaitForTool;
        if (situation.stopDeferred) return Verdict::WaitForTransaction;
        // The signals during a tool call count as one for the step after it: that step got the
        // request, and only a signal while it runs gives it up.
        const int duringTool = situation.signalsDuringTool;
        const int forStep = situation.signals - duringTool + (duringTool > 0 ? 1 : 0);
        return forStep > 1 ? Verdict::StopAtOnce : Verdict::WaitForStep;
    }
    switch (situation.event) {
        case Event::StageError:
        case Event::Unexpected:
            return Verdict::AnswerFailure;
        case Event::SelfUpgradeNeeded:
            return Verdict::StartSelfUpgrade;
        case Event::TimeOut:
            // A running installation is not given up for want of a browser.
            return situation.jobRunning ? Verdict::GoOn : Verdict::TimedOut;
        default:
            break;
    }
    return situation.exitRequested ? Verdict::Leave : Verdict::GoOn;
}

WebStopRules::CommandEnd WebStopRules::afterCommand(Verdict verdict) {
    switch (verdict) {
        case Verdict::AnswerFailure:
            return CommandEnd::Answer;
        // A command has no answer for a self-upgrade: the need leaves web mode as a failure
        // would, never as the user's stop.
        case Verdict::PassOn:
        case Verdict::StartSelfUpgrade:
            return CommandEnd::PassOn;
        case Verdict::GoOn:
            return CommandEnd::GoOn;
        default:
            return CommandEnd::Stop;
    }
}

WebStopRules::Event WebStopRules::eventOf(const std::exception_ptr& failure) {
    if (!failure) return Event::Done;
    try {
        std::rethrow_exception(failure);
    } catch (const StopRequested&) {
        return Event::Done;
    } catch (const WebUiTransport::timeout&) {
        return Event::TimeOut;
    } catch (const RequiredVersion::NeedSelfUpgrade&) {
        return Event::SelfUpgradeNeeded;
    } catch (const driver::SystemExit&) {
        return Event::ProgramExit;
    } catch (const error&) {
        return Event::StageError;
    } catch (const tinybind::err&) {
        return Event::StageError;
    } catch (...) {
        return Event::Unexpected;
    }
}
