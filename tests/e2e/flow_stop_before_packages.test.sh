#!/usr/bin/env bash
# A stop at each step before the package tool (the reading of the source, the resolution, the
# writing of the error report sender, the download), in the command line, the text wizard and web
# mode: the run ends as interrupted, says what stopped it and that nothing was installed, and no
# package is installed. Each step is held by the fixture until the stop has been asked for: the
# source by a server that never finishes its answer, the others by stand-ins in front of apt-get and
# chcon that wait on a gate and leave a mark once they wait.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

readonly HOLDS=/run/stop-holds
readonly STANDINS=$work/bin
mkdir -p "$HOLDS" "$STANDINS"
sample_source_serve /srv/sample
readonly STALL_URL=${SAMPLE_BASE_URL%/files/}/stall/products.inf3
readonly PATH_WITH_HOLDS=$STANDINS:$PATH

# The stand-ins: a step whose gate is armed marks that it waits and waits for the gate to be written.
cat >"$STANDINS/apt-get" <<EOF
#!/bin/sh
skip=0
case "\$*" in
*--just-print*)
    step=resolve
    echo >>"$HOLDS/resolve.calls"
    skip=\$(( \$(cat "$HOLDS/resolve.skip" 2>/dev/null || echo 0) + 1 ))
    ;;
*--download-only*) step=download ;;
*) step=other ;;
esac
# A resolution is held from call number resolve.skip + 1 on: web mode resolves for its pages first.
if [ -p "$HOLDS/\$step" ] && [ "\$(wc -l <"$HOLDS/resolve.calls" 2>/dev/null || echo 1)" -ge "\$skip" ]; then
    touch "$HOLDS/\$step.held"
    cat "$HOLDS/\$step" >/dev/null
fi
exec /usr/bin/apt-get "\$@"
EOF
cat >"$STANDINS/chcon" <<EOF
#!/bin/sh
if [ -p "$HOLDS/sender" ]; then
    touch "$HOLDS/sender.held"
    cat "$HOLDS/sender" >/dev/null
fi
exec /usr/bin/chcon "\$@"
EOF
chmod +x "$STANDINS/apt-get" "$STANDINS/chcon"

# arm STEP: the step waits from now on; held STEP: true once it waits (for the source: once the
# server was asked for it).
arm() {
    rm -f "$HOLDS/$1" "$HOLDS/$1.held"
    # The source is held once the server is asked for it by this run: an earlier run's request is gone.
    if [[ $1 == source ]]; then : >"$SAMPLE_SERVER_LOG"; else mkfifo "$HOLDS/$1"; fi
}
held() {
    if [[ $1 == source ]]; then
        grep -q "GET /stall" "$SAMPLE_SERVER_LOG"
    else
        [[ -e $HOLDS/$1.held ]]
    fi
}
# release STEP: a waiting stand-in goes on (read-write open: it never waits for a reader) and the
# gate is taken away.
release() {
    if [[ -p $HOLDS/$1 ]]; then
        echo 1<>"$HOLDS/$1"
        rm -f "$HOLDS/$1"
    fi
}
source_of() { if [[ $1 == source ]]; then echo "$STALL_URL"; else echo "$SRC"; fi; }

no_velmo_installed() {
    ! dpkg-query -W 'velmo*' >/dev/null 2>&1 || fail "packages were installed: $(dpkg-query -W 'velmo*')"
}

# nothing_left WHAT: no package installed, the package tools' configuration as found.
nothing_left() {
    no_velmo_installed
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after $1"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after $1"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after $1"
    ! pgrep -x apt-get >/dev/null || fail "apt-get outlived $1"
}

# stopped_by_signal WHAT: the run in the background ($pid, a process group of its own) is stopped
# with Ctrl-C while its step is held, and ends as interrupted having installed nothing.
stopped_by_signal() {
    local step=$1 what=$2 rc=0
    wait_until 300 held_or_ended "$step" "$what"
    kill -INT -- "-$pid"
    wait "$pid" || rc=$?
    release "$step"
    assert_eq 1 "$rc" "exit code of $what"$'\n'"$(tail -n 20 "$work/out")"
    assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
    assert_file_contains "$work/out" "Nothing was installed: no package and no patch was changed."
    assert_file_not_contains "$LOG" "Install command successfully completed"
    nothing_left "$what"
    # A stop that was asked for is no failure, in the run's words and in the status query's.
    assert_file_not_contains "$work/out" "ERROR"
    "$INSTALLER" --query-status >"$work/status" 2>/dev/null || fail "status query after $what"
    assert_file_contains "$work/status" "The last run of Velmo Installer ended: Stopped at your request (SIGINT)."
    assert_file_contains "$work/status" "Nothing was installed: no package and no patch was changed."
    assert_file_not_contains "$work/status" "failed"
}
# held_or_ended STEP WHAT: true once the step is held; the run's end before that fails the test.
held_or_ended() {
    held "$1" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the run ended before $2 was held: $(tail -n 20 "$work/out")"
    return 1
}

dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true

# --- the command line -------------------------------------------------------------------------
for step in source resolve sender download; do
    echo "--- the command line, stopped in the step: $step" >&2
    arm "$step"
    [[ ! -e $LOG ]] || : >"$LOG"
    setsid env PATH="$PATH_WITH_HOLDS" "$INSTALLER" install velmo 18.5.0 --components base web \
        --options admin-password=S3cret-hunter2 port=8080 --source "$(source_of "$step")" </dev/null >"$work/out" \
        2>"$work/err" &
    pid=$!
    stopped_by_signal "$step" "the command line stopped in $step"
    # The command to run again, pasted, runs: only the password is a placeholder that says what to type.
    assert_file_contains "$work/out" "To install, run the same command again: $INSTALLER install velmo 18.5.0 \
--components base web --options admin-password='<the password>' port=8080 --source $(source_of "$step")"
    for file in "$work/out" "$work/err" "$LOG"; do assert_file_not_contains "$file" "S3cret-hunter2"; done
done

# --- the text wizard --------------------------------------------------------------------------
# A first walk records the feedback choice, so that the answers below reach the installation.
printf '%s\n' "" b "" "" y b "" q >"$work/in"
"$INSTALLER" --no-clear --source "$SAMPLE_URL" --target /root/target <"$work/in" >"$work/out" 2>&1 ||
    fail "the first walk failed: $(tail -n 20 "$work/out")"
# Custom installation, the settings' password, then install.
IFS='|' read -r -a answers <<<"|||f|||longsecret1|longsecret1||||||||f"
printf '%s\n' "${answers[@]}" >"$work/in"
for step in source resolve sender download; do
    echo "--- the text wizard, stopped in the step: $step" >&2
    arm "$step"
    [[ ! -e $LOG ]] || : >"$LOG"
    setsid env PATH="$PATH_WITH_HOLDS" "$INSTALLER" --no-clear --source "$(source_of "$step")" --target /root/target \
        <"$work/in" >"$work/out" 2>"$work/err" &
    pid=$!
    stopped_by_signal "$step" "the text wizard stopped in $step"
done

# --- web mode: the user cancels the installation job --------------------------------------------
# The job takes the plan of the choice: it resolves nothing itself.
for step in download sender; do
    rm -f "$HOLDS/resolve.calls"
    echo "--- web mode, cancelled in the step: $step" >&2
    arm "$step"
    start_web PATH="$PATH_WITH_HOLDS"
    start_job
    wait_until 300 held "$step"
    "$CLIENT" cancel >"$work/cancel" &
    cancel_pid=$!
    wait_until 60 grep -q 'command value="cancel"' "$LOG"
    release "$step"
    wait "$cancel_pid" || fail "cancel got no answer"
    wait_until 120 job_done
    assert_eq failed "$(progress_status)" "final status of the job cancelled in $step"
    # A stop that was asked for, told once in the stop's own words and not as an error.
    assert_file_contains "$LOG" "Stopped at your request. Nothing was installed"
    assert_file_not_contains "$LOG" "Interrupted by user"
    assert_file_contains "$LOG" "Nothing was installed: no package and no patch was changed."
    assert_file_not_contains "$LOG" "Install command successfully completed"
    # Its last job stopped: web mode ends non-zero, as the command line's stopped run does.
    stop_web 1
    nothing_left "the job cancelled in $step"
done
echo "stop before packages ok"
