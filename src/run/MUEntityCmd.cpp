#include "run/MUEntityCmd.h"

#include <sys/wait.h>

#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/PackageToolCall.h"
#include "common/ProgressValueRender.h"

MUEntityCmd::MUEntityCmd(std::shared_ptr<ProgressValue<unsigned int>> counter, const std::string& command)
    : MUEntity(std::move(counter)), cmd(command) {}

void MUEntityCmd::check() {
    ++patchingCounter->total;
    patchingCounter->notify();
    status = ST_CHECKED;
}

void MUEntityCmd::prepare() { status = ST_PREPARED; }

void MUEntityCmd::apply() {
    std::stringstream input, output, errors;
    ++patchingCounter->value;
    patchingCounter->text = PatchingProgressRenderer::itemText("mu_executing", cmd);
    patchingCounter->notify();
    int wait_status;
    {
        // Started as any command is: a package tool call as one, in a session of its own, and every
        // other command in a process group of its own. The patch step holds a stop back while a
        // patch is applied, so neither is cut short.
        ChildProcess child(command_policy(cmd), cmd, &input, &output, &errors);
        wait_status = child.run(false);
    }
    const bool exited_ok = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    // The exit status decides: many commands that succeed print notices on standard error.
    status = exited_ok ? ST_APPLIED : ST_FAILED;
    Log::Line(3) << output.str() << errors.str();
    if (!exited_ok) {
        if (WIFSIGNALED(wait_status))
            Log::Line(0) << "Command of a patch was killed by signal " << WTERMSIG(wait_status) << ": " << cmd;
        else
            Log::Line(0) << "Command of a patch exited with code " << WEXITSTATUS(wait_status) << ": " << cmd;
    } else if (!errors.str().empty()) {
        Log::Line(1) << "Warning: command of a patch wrote on standard error: " << cmd << ": " << errors.str();
    }
}
