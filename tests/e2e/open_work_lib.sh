# shellcheck shell=bash disable=SC2034,SC2154  # names for the scripts that source this; $work of flow_lib.sh
# The record of open work, for the flow_open_work_* tests: an installation stopped at a step after
# the download (the package tool, a post action, the patch, the panel's restart after the patch)
# by SIGKILL, by SIGTERM or SIGHUP where the run waits for the step, or by Ctrl-C to its process
# group leaves a record of what it still owes, and the next run, `installer update` or the same
# install, says so in one line and finishes it first: the post action done once, the patch applied
# and recorded, the panel restarted once, the record gone, dpkg's audit clean. Each test takes a
# few of the cases, so that none runs long on a slow machine. Source it after lib.sh,
# sample_source.sh and flow_lib.sh; it sets the sample source up.
#   kill_row STEP NEXT OWED...   # SIGKILL in STEP, finished by NEXT (update or install)
#   stop_row STEP SIGNAL         # a signal that the run waits out in STEP, finished by install

readonly HOLDS=/run/open-work
readonly GATE=/run/velmo-gate
readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly DEFERRED="The package tool is installing; stopping when it has finished"
readonly FINISHING="An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first: "
readonly RESTART_LOG=/var/lib/velmo-restarts.log
flow_setup
mkdir -p "$HOLDS" "$GATE" /etc/init.d

# A held step marks that it waits (its pid) and waits for a line on its FIFO; unarmed it goes on.
for step in post patch restart; do
    cat >"/usr/local/sbin/velmo-$step" <<EOF
#!/bin/sh
if [ -p $HOLDS/$step ]; then
    echo \$\$ >$HOLDS/$step.pid.new && mv $HOLDS/$step.pid.new $HOLDS/$step.pid
    read -r _ <$HOLDS/$step
fi
[ $step != post ] || echo done >>$POST_LOG
[ $step != restart ] || echo "\$*" >>$RESTART_LOG
EOF
    chmod +x "/usr/local/sbin/velmo-$step"
done
# The panel's service script, which the patch step calls to restart the panel.
ln -sf /usr/local/sbin/velmo-restart /etc/init.d/vmz
# The build gets a post action, and the patch a first item that can be held.
sed -i 's|^\(  <component name="base".*\)$|  <bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-post"/></bootstrapper>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
sed -i 's|^\(        <shell cmd="echo velmo-18.5.0-patch-1.*\)$|        <shell cmd="/usr/local/sbin/velmo-patch"/>\n\1|' \
    /srv/sample/velmo/18.5.0/patches.xml
grep -q velmo-post /srv/sample/velmo/18.5.0/build.inf3 || fail "the post action was not added"
grep -q velmo-patch /srv/sample/velmo/18.5.0/patches.xml || fail "the patch item was not added"

# The step of the status record that each held step is in: the package tool's is the package's.
declare -A STEP_TITLES=([package]="Installing packages." [post]="Running the post-installation actions."
    [patch]="Installing patches..." [restart]="Installing patches...")

INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
UPDATE=(update --source "$LOCAL")

# arm STEP: the step (package: velmo-core's postinst) waits from now on.
arm() {
    case $1 in
    package) rm -f "$GATE/velmo-core.postinst.reached" && mkfifo "$GATE/velmo-core.postinst" ;;
    *) rm -f "$HOLDS/$1.pid" && mkfifo "$HOLDS/$1" ;;
    esac
}
mark_of() { if [[ $1 == package ]]; then echo "$GATE/velmo-core.postinst.reached"; else echo "$HOLDS/$1.pid"; fi; }
# release STEP: a waiting step goes on (a read-write open never waits for a reader); the gate goes.
release() {
    local fifo=$HOLDS/$1
    [[ $1 != package ]] || fifo=$GATE/velmo-core.postinst
    [[ -p $fifo ]] || return 0
    echo go 1<>"$fifo"
    rm -f "$fifo"
}
# end_held STEP: a step that a killed installer left waiting ends without doing its work.
end_held() {
    [[ $1 != package ]] || return 0
    kill -KILL "$(cat "$HOLDS/$1.pid")" 2>/dev/null || true
    rm -f "$HOLDS/$1"
}
package_tools_done() { ! pgrep -x apt-get >/dev/null && ! pgrep -x dpkg >/dev/null; }

# A system without the product, its patch record or the marks of a run.
clean_system() {
    dpkg -P velmo-core velmo-common >/dev/null 2>&1 || true
    rm -f "$RECORD" "$MUDB" "$POST_LOG" "$PATCH_LOG" "$RESTART_LOG" "$HOLDS"/* "$GATE"/*
    [[ ! -e $LOG ]] || : >"$LOG"
}

# stopped STEP SIGNAL: an installation held in STEP gets SIGNAL (INT to its process group); its
# exit code lands in rc. A run that waits for the step must still run after the signal.
stopped() {
    local step=$1 signal=$2
    arm "$step"
    setsid "$INSTALLER" "${INSTALL[@]}" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_until 300 reached "$(mark_of "$step")" "$pid" "the $step step was held"
    case $signal in
    KILL) kill -KILL "$pid" ;;
    INT) kill -INT -- "-$pid" ;;
    *) kill "-$signal" "$pid" ;;
    esac
    if [[ $signal == KILL ]]; then
        wait_until 60 bash -c "! kill -0 $pid 2>/dev/null"
        end_held "$step"
        release "$step"
    else
        # The package tool's run says that it waits; a post action's runs on without a word. Either
        # way the handler has run before the step can end: the signal came first.
        [[ $step != package ]] || wait_until 120 grep -qF "$DEFERRED" "$work/err"
        kill -0 "$pid" 2>/dev/null || fail "the run did not wait for the $step step after SIG$signal"
        release "$step"
    fi
    rc=0
    wait "$pid" || rc=$?
    # apt-get goes on in a session of its own after a kill.
    wait_until 300 package_tools_done
    audit_clean "the run stopped in the $step step by SIG$signal"
}

# owes STEPS...: the record holds exactly these steps.
owes() {
    assert_file_exists "$RECORD"
    assert_eq "remains $*" "$(grep '^remains' "$RECORD")" "steps owed"
    assert_eq "600 root" "$(stat -c '%a %U' "$RECORD")" "mode and owner of the record"
}

# killed_in_patch: on a clean system, an installation killed in its patch step's first item owes the
# patch and its follow-ups.
killed_in_patch() {
    clean_system
    stopped patch KILL
    assert_eq 137 "$rc" "exit code after SIGKILL in the patch step"
    owes patches post-patch restart
}

# finished_by NEXT...: the next run says what it finishes and leaves the installation whole.
finished_by() {
    flow_run 0 "$@"
    grep -qF "$FINISHING" "$work/err" "$work/out" || fail "'$*' did not say it finishes: $(cat "$work/err")"
    assert_file_not_contains "$work/err" "already installed"
    [[ ! -e $RECORD ]] || fail "'$*' left a record:"$'\n'"$(cat "$RECORD")"$'\n'"stderr:"$'\n'"$(cat "$work/err")"$'\n'"$(grep -n "open work\|open-work\|Patch\|patch" "$LOG" | tail -40)"
    assert_eq "done" "$(cat "$POST_LOG")" "post action runs after '$*'"
    assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands after '$*'"
    assert_file_contains "$MUDB" '<patch version="1"'
    assert_file_not_contains "$MUDB" 'owed='
    assert_eq "restart" "$(cat "$RESTART_LOG")" "restarts of the panel after '$*'"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
    audit_clean "'$*'"
    # Nothing is owed any more: a further update does nothing of it again.
    flow_run 0 "${UPDATE[@]}"
    assert_file_not_contains "$work/err" "$FINISHING"
    assert_eq "done" "$(cat "$POST_LOG")" "post action runs after a further update"
    assert_eq "restart" "$(cat "$RESTART_LOG")" "restarts of the panel after a further update"
}

# kill_row STEP NEXT OWED...: SIGKILL while STEP holds the installation; the record owes OWED;
# NEXT (update or install) finishes it.
kill_row() {
    local step=$1 next=$2
    shift 2
    echo "--- SIGKILL in the $step step, finished by $next" >&2
    clean_system
    stopped "$step" KILL
    assert_eq 137 "$rc" "exit code after SIGKILL in the $step step"
    owes "$@"
    # The status query tells that the killed run ended, and the step it had reached.
    last_run_status "The last run of Velmo Installer failed: it ended before it had finished"
    assert_eq "${STEP_TITLES[$step]}" "$(sed -n 's|^It stopped at stage [0-9]*/[0-9]*, step [0-9]*/[0-9]*: ||p' "$work/status")" \
        "the step the status query names"
    assert_file_not_contains "$work/status" "Overall progress"
    if [[ $step == restart ]]; then
        # The patch and the product's post-patch follow-up are done and written off; the restart is
        # owed in the ledger, never in the record of installed patches.
        assert_file_contains "$MUDB" '<patch version="1"'
        assert_file_not_contains "$MUDB" 'owed='
        assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands of the killed run"
        assert_no_file "$RESTART_LOG"
    fi
    if [[ $step == package ]]; then
        # A dry run and a listing say what the next installation finishes, and change nothing.
        cp "$RECORD" "$work/record"
        flow_run 0 "${INSTALL[@]}" --dry-run
        assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished (packages,"
        assert_file_contains "$work/err" "Nothing is changed now; the next installation or update finishes it first."
        cmp -s "$RECORD" "$work/record" || fail "the dry run changed the record"
        assert_no_file "$POST_LOG"
    fi
    if [[ $next == update ]]; then finished_by "${UPDATE[@]}"; else finished_by "${INSTALL[@]}"; fi
}

# stop_row STEP SIGNAL: SIGTERM, SIGHUP or a Ctrl-C to the run's process group while STEP holds
# the installation: the run waits for the package tool or the post action (each in a process group
# of its own, out of the terminal's reach), then stops; the same install finishes what it left.
stop_row() {
    local step=$1 signal=$2
    echo "--- SIG$signal in the $step step" >&2
    clean_system
    stopped "$step" "$signal"
    assert_eq 1 "$rc" "exit code after SIG$signal in the $step step"
    assert_file_contains "$work/out" "Stopped at your request (SIG$signal)."
    assert_file_contains "$work/out" "The stop came after the packages were installed"
    assert_eq "done" "$(cat "$POST_LOG")" "post action of the stopped run"
    owes record patches
    # The stop took effect after the post actions, which the run waited for too.
    # A stop that was asked for is no failure in the status query either.
    last_run_status "The last run of Velmo Installer ended: Stopped at your request (SIG$signal)."
    assert_file_contains "$work/status" "${STEP_TITLES[post]}"
    assert_file_not_contains "$work/status" "Installing the packages"
    finished_by "${INSTALL[@]}"
}
