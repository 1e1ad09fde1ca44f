#!/usr/bin/env bash
# The installation job of web mode to its end when it does not succeed: a failing installation
# whose progress ends as failed and is cleaned up by the next releases list, and a job held in the
# package step, during which exit, the releases list, clear and the locale are refused, and which
# the user cancels once it is held there (the installation ends whole, then stops); and a job
# cancelled before its package step, which installs nothing. Web mode whose last job did not
# succeed ends with a non-zero exit. Afterwards the APT sources are as found and the installer lock
# free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

# --- a failing installation: its progress ends, as failed, and a new start is possible ----------------
echo "--- a failing installation: its progress ends, as failed, and a new start is possible ----------------" >&2
echo 'DPkg::Pre-Invoke {"false";};' >/etc/apt/apt.conf.d/99-fail
fresh_job
wait_until 600 job_done
assert_eq failed "$(progress_status)" "final status of a failed installation"
assert_eq "" "$(xpath 'string(/setwright/stopped)')" "a stop's line for a real failure"
rm /etc/apt/apt.conf.d/99-fail
ask get_releases_list
expect_status ok "releases list after the final status"
assert_eq VELMO_18_5_0 "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@id)')" "releases after the clean-up"
ask get_progress
expect_status bad_page "progress once the job is gone"
# The session's last job failed: web mode ends as that job did.
stop_web 1
installed

# --- a job held in the package step: what is refused meanwhile, and its cancellation -----------------
echo "--- a job held in the package step: what is refused meanwhile, and its cancellation -----------------" >&2
hold_dpkg "$GATE"
fresh_job
ask exit
expect_status error "exit while the job runs"
assert_eq "Unable to exit now. Background job is active" "$(xpath 'string(/setwright/@error_message)')"
assert_eq user "$(xpath 'string(/setwright/@error_class)')" "class of the refused exit"
ask get_releases_list
expect_status bad_page "releases list while the job runs"
assert_eq installation "$(xpath 'string(/setwright/page/@id)')" "page named by the refusal"
ask clear
expect_status bad_page "clear while the job runs"
ask "$(request "$(cmd set_locale)<locale name=\"de\"/>")"
assert_eq "background installation task in progress" "$(xpath 'string(/setwright/@error_message)')" "locale refused"
ask get_progress
expect_status ok "progress of the running job"
assert_ne completed "$(progress_status)" "status of the held job"
# The cancel is for the package step: it waits until the job is held there.
wait_until 300 test -e "$GATE.held"
"$CLIENT" cancel >"$work/cancel" &
cancel_pid=$!
wait_until 60 grep -q 'command value="cancel"' "$LOG"
# Read-write open: the cancel may already have ended the reader, and a plain open would wait for one.
echo 1<>"$GATE"
# Later package steps pass at once.
rm "$GATE"
: >"$GATE"
wait "$cancel_pid" || fail "cancel got no answer"
answer=$(cat "$work/cancel")
# The package tool is let finish, which a busy machine may not do within the cancel's wait: the
# answer then says that the stop waits for the step, or, once the tool has ended, that the job
# still runs.
if [[ $(status) != ok ]]; then
    expect_status error "cancel"
    case $(xpath 'string(/setwright/@error_message)') in
    "The installation stops as asked once the current step has finished: "*) ;;
    "Unable to stop the process in the background. The task is in progress.") ;;
    *) fail "cancel that waited in vain: $answer" ;;
    esac
fi
wait_until 120 job_done
assert_eq failed "$(progress_status)" "final status of the cancelled run"
# The stop waited for the package tool and the installation's own steps after it. The progress
# says in one line that it stopped as asked, what is complete and what is left, for the banner, in
# the page's words: no command line, which a web user never typed.
assert_file_contains "$LOG" "The stop came after the package step: the product was installed"
stopped=$(xpath 'string(/setwright/stopped)')
[[ $stopped == "Stopped at your request. The stop came after the package step: "*"OK leads to the summary page, where Update Components applies them." ]] ||
    fail "the stop's line in the progress: $answer"
[[ $stopped != *"--web-interface"* && $stopped != *"run: "* ]] || fail "a command line in the stop's line: $stopped"
# The log has it too, for a terminal that follows the run (the web demo's).
assert_file_contains "$LOG" "$stopped"
assert_file_not_contains "$LOG" "Bootstrapper::performPkgsFailureActions"
unhold_dpkg "$GATE"
after_cancelled_install
# A job stopped at the admin's request did not finish either.
stop_web 1

# --- a job cancelled before the package step: it stops there and installs nothing ------------------
echo "--- a job cancelled before the package step: it stops there and installs nothing ------------------" >&2
# The writing of the error report sender waits in chcon until the gate is written.
mkdir -p "$work/bin"
printf '#!/bin/sh\ntouch %s.held\ncat %s >/dev/null\nexec /usr/bin/chcon "$@"\n' "$GATE" "$GATE" >"$work/bin/chcon"
chmod +x "$work/bin/chcon"
rm -f "$GATE" "$GATE.held"
mkfifo "$GATE"
start_web PATH="$work/bin:$PATH"
start_job
wait_until 300 test -e "$GATE.held"
"$CLIENT" cancel >"$work/cancel" &
cancel_pid=$!
wait_until 60 grep -q 'command value="cancel"' "$LOG"
echo 1<>"$GATE"
rm -f "$GATE" "$GATE.held"
wait "$cancel_pid" || fail "cancel got no answer"
wait_until 120 job_done
assert_eq failed "$(progress_status)" "final status of the job cancelled before the package step"
[[ $(xpath 'string(/setwright/stopped)') == "Stopped at your request. Nothing was installed: "* ]] ||
    fail "the stop's line in the progress of the job cancelled before the package step: $answer"
assert_file_contains "$LOG" "Nothing was installed: no package and no patch was changed."
assert_file_not_contains "$LOG" "Install command successfully completed"
! dpkg-query -W 'velmo*' >/dev/null 2>&1 || fail "packages were installed: $(dpkg-query -W 'velmo*')"
stop_web 1
echo "web mode job outcomes ok"
