#!/usr/bin/env bash
# Web mode's processes outlive what should not end them and end with what should: a client that
# leaves before its answer, a file planted at the socket's path, a port that is taken, a
# termination signal while APT's index is synchronised or while idle, two signals while the job's
# step does not stop, signals while the package tool installs, which never cut it short, a SIGKILL
# of the installing process, whose web-server child must not keep the port, and the end of the
# web-server child, which web mode notices at once, also while the job runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list

# A client that sends its request and closes at once: web mode goes on and answers the next one.
client_leaves_before_its_answer() {
    start_web
    ask ping
    python3 - "$SOCKET" "$(request "$(cmd ping)")" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
body = sys.argv[2].encode()
s.sendall(str(len(body)).encode() + b"\n" + body)
s.close()
PY
    ask ping
    expect_status ok "ping after a client that left"
    kill -0 "$WEB_PID" || fail "web mode ended with the client that left"
    stop_web
}

# A file that another user planted at the socket's path is moved aside; web mode starts.
planted_socket_path() {
    setpriv --reuid=65534 --regid=65534 --clear-groups touch "$SOCKET" || fail "cannot plant the file as nobody"
    start_web
    ask ping
    expect_status ok "ping with a planted socket path"
    ls /tmp/setwright_webui_socket.aside-* >/dev/null 2>&1 || fail "the planted file was not kept aside"
    stop_web
    rm -f /tmp/setwright_webui_socket.aside-*
}

# Ctrl-C while APT's index is synchronised: web mode ends at once, restores APT's sources, frees
# the lock and its port, and says why.
interrupt_during_index_update() {
    echo 'APT::Update::Pre-Invoke {"touch /tmp/apt-update-started; sleep 60";};' >/etc/apt/apt.conf.d/99-hold-update
    rm -f /tmp/apt-update-started
    start_web
    # The product selection loads the builds, which synchronises APT's index.
    "$CLIENT" --wait "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")" \
        >/dev/null 2>&1 &
    local client=$!
    wait_until 120 test -e /tmp/apt-update-started
    [[ -e $LIST ]] || fail "the run's list file is not in place while APT's index is synchronised"
    kill -INT "$WEB_PID"
    wait_gone 30 "$WEB_PID"
    wait "$client" || true
    rm /etc/apt/apt.conf.d/99-hold-update
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode interrupted by Ctrl-C"
    assert_file_contains "$LOG" "(signal number 2)"
    # No job ran: the stop says so in web mode's words, and names no command line to run again.
    assert_file_contains "$LOG" "Stopped at your request (SIGINT). No installation was running: the stop changed nothing."
    assert_file_not_contains "$work/out" "--web-interface"
    left_as_found "Ctrl-C during the index update"
    wait_until 30 bash -c '! pgrep -f "^sleep 60$" >/dev/null'
}

# SIGTERM to web mode waiting for its browser: it ends at once, as a command-line run does.
terminate_while_idle() {
    start_web
    ask ping
    kill -TERM "$WEB_PID"
    wait_gone 30 "$WEB_PID"
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode ended by SIGTERM"
    assert_file_contains "$LOG" "(signal number 15)"
    assert_eq "Stopped at your request (SIGTERM). No installation was running: the stop changed nothing." \
        "$(grep '^Stopped at' "$work/out")" "the terminal's words of an idle stop"
    left_as_found "SIGTERM"
}

# SIGTERM while the job's download of its packages is held, its progress page following it: the
# download is stopped, and web mode says that it waits for the step, on its terminal and on the
# progress page, which it still serves while it starts nothing new (only the terminal says that a
# further signal stops at once) until the page has the outcome; a second signal (Ctrl-C) ends that
# wait at once, APT's sources restored and the lock freed.
second_signal_while_web_mode_stops() {
    # Once the job is asked for, its download (the job takes the plan resolved before) is held at the
    # gate; apt-get's other calls are apt-get's.
    mv /usr/bin/apt-get /usr/bin/apt-get.real
    printf '%s\n' '#!/bin/sh' \
        'case " $* " in' \
        "*\" --download-only \"*) [ ! -e /tmp/hold-resolution ] || { touch /tmp/resolution-held; cat $GATE >/dev/null; exit 100; } ;;" \
        'esac' \
        'exec /usr/bin/apt-get.real "$@"' >/usr/bin/apt-get
    chmod 0755 /usr/bin/apt-get
    mkfifo "$GATE"
    dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    start_web
    choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
    ask get_components_settings
    touch /tmp/hold-resolution
    settings "<setting id=\"admin-password\" value=\"$SECRET\"/>"
    expect_status ok "settings of the job"
    wait_until 300 test -e /tmp/resolution-held
    [[ -e $LIST ]] || fail "the run's list file is not in place while the job runs"
    # The browser's page follows the job: the stop is told to it once the step has ended, however
    # long this test takes to ask.
    ask get_progress
    expect_status ok "progress while the job runs"
    kill -TERM "$WEB_PID"
    local waiting="Waiting for the current installation step to stop"
    wait_until 60 grep -q "$waiting" "$work/err"
    assert_file_contains "$LOG" "$waiting"
    wait_until 60 grep -q "The installer was asked to stop (SIGTERM). It stops when the current installation step" "$work/err"
    ask get_progress
    expect_status ok "progress while web mode stops"
    grep -q "asked to stop (SIGTERM)" <<<"$answer" || fail "the progress page does not say that the run stops: $answer"
    # Signalling again is the terminal's way, not the page's.
    wait_until 60 grep -q "Signal again to stop at once." "$work/err"
    ! grep -q "Signal again" <<<"$answer" || fail "the progress page offers to signal again: $answer"
    ask get_releases_list
    expect_status error "a new pass while web mode stops"
    grep -q "The installer is stopping and starts nothing new" <<<"$answer" || fail "refusal while stopping: $answer"
    serving || fail "the web server closed while the run stops"
    kill -0 "$WEB_PID" 2>/dev/null || fail "web mode ended before its page had the outcome; log: $(tail -n 30 "$LOG")"
    kill -INT "$WEB_PID"
    wait_gone 30 "$WEB_PID"
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode stopped at once"
    assert_file_contains "$LOG" "(signal number 15)"
    grep -q -E "^Stopped at your request \(SIG(INT|TERM)\)\." "$work/out" || fail "no stop status after the second signal: $(cat "$work/out")"
    # A download is not waited for once the stop is at once: it ends with the run.
    wait_until 30 bash -c "! pgrep -f '^cat $GATE' >/dev/null"
    left_as_found "the second signal"
    rm "$GATE" /tmp/hold-resolution /tmp/resolution-held
    mv /usr/bin/apt-get.real /usr/bin/apt-get
}

# job_held_in_dpkg: web mode runs the job, whose apt-get is held right before it starts dpkg (the
# gate of an APT hook); apt-get and dpkg write their output once the gate opens.
job_held_in_dpkg() {
    hold_dpkg "$GATE"
    fresh_job
    wait_until 300 test -e "$GATE.held"
}
# The held job's packages were installed completely, and the gate is gone.
job_completed() {
    unhold_dpkg "$GATE"
    tool_finished "$1"
}

# Ctrl-C while the package tool installs: it is not cut short. Web mode says that it stops once the
# tool has finished and, on a further signal, names the tool and its pid; APT's sources and the
# lock stay until the tool has ended, and the tool, which writes on after both signals, completes.
# The browser that follows the run keeps its progress page to the end, which shows how the run
# ended; the terminal says it once.
signals_while_the_package_tool_runs() {
    job_held_in_dpkg
    kill -INT "$WEB_PID"
    wait_until 60 grep -q "The package tool is installing; stopping when it has finished" "$work/err"
    wait_until 60 grep -q "The installer was asked to stop (SIGINT). The package tool" "$work/err"
    ask get_progress
    grep -q "asked to stop (SIGINT)" <<<"$answer" || fail "the progress page does not say that the run stops: $answer"
    kill -TERM "$WEB_PID"
    wait_until 60 grep -q "The package tool [^ ]* (pid [0-9][0-9]*) is still running" "$work/err"
    kill -0 "$WEB_PID" 2>/dev/null || fail "web mode ended while its package tool ran; log: $(tail -n 30 "$LOG")"
    [[ -e $LIST ]] || fail "APT's sources were restored while the package tool ran"
    assert_eq "$WEB_PID" "$("$LOCK_HOLDER" holder 0)" "installer lock while the package tool runs"
    echo 1<>"$GATE"
    # The browser polls on until the job's end, which the last answer shows.
    local bound
    work_bound_start bound 300
    until [[ $(progress_status) == failed ]]; do
        ! work_bound_spent bound || fail "the progress page never showed the stopped job's end: $answer"
        ask get_progress
        expect_status ok "progress while web mode stops after its package tool"
    done
    # The page's next request shows that it has the outcome: only then does web mode end.
    ask get_progress
    wait_gone 300 "$WEB_PID"
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode stopped after its package tool"
    assert_file_contains "$LOG" "(signal number 2)"
    # A stop that was asked for, in the words of a stop and not of a failure.
    grep -q "^Stopped at your request (SIGINT)\." "$work/out" || fail "no stop status: $(cat "$work/out")"
    local said
    said=$(cat "$work/out" "$work/err" | grep -c -E "^(ERROR|Error): " || true)
    assert_eq 0 "$said" "error lines on the terminal: $(cat "$work/out" "$work/err")"
    job_completed "the stop"
    left_as_found "the stop after the package tool"
}

# The web server ends for good while the job installs: web mode says at once on its terminal that
# the web server is gone and what it waits for, lets the job finish, and ends with the end's own
# message.
web_server_gone_while_the_job_runs() {
    job_held_in_dpkg
    wait_until 30 serving
    local end old
    for end in 1 2 3 4; do
        old=$(web_server_pid)
        [[ -n $old ]] || fail "no web server PID in the log"
        kill -KILL "$old"
        ((end == 4)) || wait_until 30 new_web_server "$old"
    done
    wait_until 60 grep -q "The web server is gone" "$work/err"
    assert_file_contains "$work/err" "waiting for the installation"
    kill -0 "$WEB_PID" 2>/dev/null || fail "web mode ended before its job; log: $(tail -n 30 "$LOG")"
    echo 1<>"$GATE"
    wait_gone 300 "$WEB_PID"
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode without its web server"
    assert_file_contains "$work/out" "The web server stopped (killed by signal 9); its log is $LOG"
    assert_file_not_contains "$work/out" "Not all packages were installed"
    job_completed "the web server's end"
    left_as_found "the web server's end during the job"
}

# SIGKILL of the installing process: its web-server child ends with it and frees the port.
web_server_ends_with_its_parent() {
    start_web
    ask ping
    serving || fail "nothing listens on 8447"
    kill -KILL "$WEB_PID"
    { wait "$WEB_PID"; } 2>/dev/null || true
    wait_until 10 bash -c '! ss -Hltn "sport = :8447" | grep -q .'
    rm -f "$SOCKET"
}

# The web-server child ends by a kill or a crash: web mode starts it again at once, up to three
# times, and answers on; the fourth end ends web mode as Ctrl-C does, saying where the log is.
web_server_dies() {
    start_web
    ask ping
    wait_until 30 serving
    local signal old
    for signal in KILL SEGV KILL; do
        old=$(web_server_pid)
        [[ -n $old ]] || fail "no web server PID in the log"
        kill -"$signal" "$old"
        wait_until 30 new_web_server "$old"
        ask ping
        expect_status ok "ping after the web server's end by SIG$signal"
    done
    assert_file_contains "$LOG" "starting the web server again (3 of 3)"
    kill -KILL "$(web_server_pid)"
    wait_gone 30 "$WEB_PID"
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode without its web server"
    assert_file_contains "$LOG" "The web server stopped (killed by signal 9); its log is $LOG"
    # Nothing was to be installed: the end's own message alone.
    assert_file_contains "$work/out" "The web server stopped (killed by signal 9); its log is $LOG"
    assert_file_not_contains "$work/out" "Not all packages were installed"
    assert_file_not_contains "$work/out" "technical support"
    left_as_found "the web server's end"
}

# A port that is taken: web mode fails, says which port, and never announces itself.
port_taken() {
    hold_port 8447
    start_web
    wait_gone 60 "$WEB_PID"
    release_port
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode without its port"
    cat "$work/out" "$work/err" >"$work/all"
    assert_file_contains "$work/all" "8447"
    assert_file_not_contains "$work/all" "Web interface is now started"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "installer lock after the failed start"
    assert_no_file "$SOCKET"
}

# The cases to run: all by default, or those named on the command line.
cases=("$@")
((${#cases[@]})) || cases=(client_leaves_before_its_answer planted_socket_path terminate_while_idle
    web_server_ends_with_its_parent web_server_dies port_taken interrupt_during_index_update
    second_signal_while_web_mode_stops signals_while_the_package_tool_runs web_server_gone_while_the_job_runs)
for case in "${cases[@]}"; do
    "$case"
    echo "$case ok"
done
