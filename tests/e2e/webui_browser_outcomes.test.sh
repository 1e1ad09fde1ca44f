#!/usr/bin/env bash
# A real browser (headless Chromium through Selenium) against the installer in web mode with the
# sample source, where a run does not simply succeed, and the preferences: the source (from the
# vendor's server to the sample), a proxy with its password and the language changed, the password
# never sent back and kept when untouched, an unknown language leaving the language as it is; a failed installation
# shown as failed, with what failed, what the ledger owes and the page's way on, and its log to
# download; a failed post action, whose page says what did not complete, what is owed and which of
# its buttons goes on, and offers to give the owed work up (asked first; kept, nothing happens); the
# run that gives it up names what it gave up instead of a success, and so does the summary, with the
# server command that forgets it; a record of the previous format that no run can read, whose page
# offers its one way out, the give-up, which works, and the next job succeeds; neither page nor log
# box names web mode's own command line; polls
# that fail while a job runs (the back end out of
# reach, an ended session) end with a note and a way back; a cancel during the package step (a link changes
# nothing, the session's post cancels); Back from the installation types to the release choice and
# the summary; clear (a GET changes nothing, the page's cancel link asks whether to drop what nothing
# has used yet, and starts the wizard over); the web server gone for good while a job runs (the page
# says the installer is gone and what to do, and shows nothing busy); Ctrl-C while the package tool installs
# (the installer waits until the held page has the outcome, which it shows in one banner, in the page's
# words, with the stop's own mark on the product's row, and keeps once the installer is gone). The back end is moved on through its local socket between the browser's
# steps. Afterwards the APT sources are as found and the installer lock free. Screenshots go under the build folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}/outcomes
rm -rf "$shots"
secret=$(new_web_secret)
browse() {
    local step=$1 rc=0
    shift
    /usr/bin/python3 "$E2E_DIR/webui_browser_outcomes.py" "$step" --base http://127.0.0.1:8447 --state "$work" \
        --shots "$shots" "$@" || rc=$?
    assert_eq 0 "$rc" "browser: $step; web-mode stderr: $(tail -n 20 "$work/err")"
}

# Started without a source: the vendor's server, which cannot be reached here (its name leads to a
# closed port, and one attempt is made), until the preferences name the sample source.
echo "127.0.0.1 autoinstall.velmo.example.com" >>/etc/hosts
start_web --no-source WEB_SECRET="$secret" --download-retry-count 1
wait_until 120 serving
browse login --secret "$secret"

# --- preferences --------------------------------------------------------------------------------------
browse preferences --source "$SRC"
ask get_preferences
assert_eq local "$(xpath 'string(//source/@type)')" "source type kept by the back end"
assert_eq "$SRC" "$(xpath 'string(//source/source/@path)')" "local source kept"
assert_eq proxy.example "$(xpath 'string(//proxy/@host)')" "proxy kept"
assert_eq proxyuser "$(xpath 'string(//auth/@user)')" "proxy user kept"
# The stored password was never handed to the browser, and the untouched field kept it.
assert_ne "" "$(xpath 'string(//auth/@password)')" "a stored proxy password"
assert_file_not_contains "$LOG" 'Pr0xy-pw'

# --- a failing installation, shown as failed --------------------------------------------------------
echo 'DPkg::Pre-Invoke {"false";};' >/etc/apt/apt.conf.d/99-fail
start_job
browse failed
rm /etc/apt/apt.conf.d/99-fail
installed

# --- a failed post action: giving up the owed work from the page -------------------------------
# The build's post action fails while the mark lies there, after the packages are in: the post
# actions are owed. The page offers to give them up, asks first, and the run that gives them up
# succeeds without running the failing action again.
readonly POST_FAILS=/run/velmo-post-fails POST_LOG=/var/lib/velmo-post.log
cat >/usr/local/sbin/velmo-post <<EOF
#!/bin/sh
echo ran >>$POST_LOG
[ ! -e $POST_FAILS ] || { echo "velmo-post: cannot create the mailboxes" >&2; exit 1; }
EOF
chmod +x /usr/local/sbin/velmo-post
sed -i 's|^\(  <component name="base".*\)$|  <bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-post"/></bootstrapper>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q velmo-post /srv/sample/velmo/18.5.0/build.inf3 || fail "the post action was not added"
touch "$POST_FAILS"
start_job
browse give_up
assert_eq 1 "$(wc -l <"$POST_LOG")" "runs of the failing post action"
assert_file_contains "$LOG" "are given up by the run that starts now"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
rm -f "$POST_FAILS"
# The next case installs afresh. The summary that the page went on to read the model before the
# packages were taken away by hand: it is dropped, so that the next choice reads them anew.
dpkg -P velmo-web velmo-core velmo-common >/dev/null
rm -rf /root/.setwright/open-work /root/.setwright/open-work.d
ask clear
expect_status ok "clear after the given-up run"

# --- an unreadable ledger: a record of the previous format, of a removal -----------------------------
# What a server upgraded from the previous version meets first: every run refuses until the record
# is given up. The failure page offers the give-up, it works, and the next job in the same web
# process succeeds.
mkdir -p /root/.setwright
chmod 0700 /root/.setwright
{
    printf 'setwright open work 2\nrelease - -\ncommand installer remove --components base\nrepair dpkg --configure -a\n'
    printf 'action post execute 0 build velmo 18.5.0 %s velmo/18.5.0/build.inf3\n' \
        "$(sha256sum /srv/sample/velmo/18.5.0/build.inf3 | cut -d' ' -f1)"
    printf 'remains post record patches\nend\n'
} >/root/.setwright/open-work
chmod 0600 /root/.setwright/open-work
start_job
browse unreadable
assert_file_contains /root/.setwright/open-work "given-up"
ask clear
expect_status ok "clear after the give-up of the unreadable record"
start_job
wait_until 300 job_done
assert_eq completed "$(progress_status)" "the job after the give-up; its log: $(tail -n 20 "$LOG")"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
dpkg -P velmo-web velmo-core velmo-common >/dev/null
rm -rf /root/.setwright/open-work /root/.setwright/open-work.d /root/.setwright/open-work.unreadable
ask get_releases_list session_id=browser-1
ask clear
expect_status ok "clear after the job that followed the give-up"

# --- a cancel during the package step ----------------------------------------------------------------
# Held once: a stop lets the package tool finish, and apt may call dpkg again after the gate.
hold_dpkg "$GATE" once
start_job
browse cancel --gate "$GATE" --log "$LOG" --socket "$SOCKET"
unhold_dpkg "$GATE"
ask get_progress
assert_eq failed "$(progress_status)" "final status of the cancelled run"
after_cancelled_install

# --- clear ------------------------------------------------------------------------------------------
ask get_releases_list session_id=browser-1
expect_status ok "releases list after the cancelled run"
ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
expect_status ok "product_selection"
browse clear
ask get_current_page
assert_eq summary "$(xpath 'string(/setwright/page/@id)')" "page after clear"

# --- the web server gone for good while a job runs ---------------------------------------------------
# It ends, and so does each start of it again; web mode lets its job finish and ends. The page that
# follows the job says that the installer is gone and what to do, with nothing that looks busy.
hold_dpkg "$GATE" once
start_job
rm -f "$work/polling"
/usr/bin/python3 "$E2E_DIR/webui_browser_outcomes.py" gone --base http://127.0.0.1:8447 --state "$work" \
    --shots "$shots" --mark "$work/polling" &
browser=$!
wait_until 300 reached "$work/polling" "$browser" "the progress page"
# A poll that met a server started again would find its session unknown there and leave for the
# login page: the browser is held while the servers go, and only the dead port is left to it.
freeze_tree "$browser"
for end in 1 2 3 4; do
    old=$(web_server_pid)
    kill -KILL "$old"
    ((end == 4)) || wait_until 60 new_web_server "$old"
done
thaw_tree "$browser"
rc=0
wait "$browser" || rc=$?
assert_eq 0 "$rc" "browser: gone; web-mode stderr: $(tail -n 20 "$work/err")"
echo 1<>"$GATE"
wait_gone 300 "$WEB_PID"
assert_eq 1 "$EXIT_STATUS" "exit code of web mode without its web server"
unhold_dpkg "$GATE"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
left_as_found "the web server's end"

# --- Ctrl-C while the package tool installs ------------------------------------------------------------
# The page that follows the run is held (as a busy machine may hold it) from the moment the package
# tool may go on: the installer waits until the page has the outcome, then ends. The page shows the
# outcome in one banner, in its own words, and keeps it once the installer is gone.
dpkg -P velmo-web velmo-core velmo-common >/dev/null
rm -f /root/.setwright/open-work
secret=$(new_web_secret)
start_web WEB_SECRET="$secret"
wait_until 120 serving
browse login --secret "$secret"
hold_dpkg "$GATE" once
start_job
rm -f "$work/following"
/usr/bin/python3 "$E2E_DIR/webui_browser_outcomes.py" signal --base http://127.0.0.1:8447 --state "$work" \
    --shots "$shots" --mark "$work/following" &
browser=$!
wait_until 300 reached "$GATE.held" "$WEB_PID" "the package tool"
wait_until 300 reached "$work/following" "$browser" "the progress page"
kill -INT "$WEB_PID"
wait_until 60 grep -q "The installer was asked to stop (SIGINT). The package tool" "$LOG"
freeze_tree "$browser"
echo 1<>"$GATE"
held_page_gets_outcome "$browser" "the page"
assert_eq 1 "$EXIT_STATUS" "exit code of web mode stopped by Ctrl-C"
assert_file_contains "$LOG" "DEBUG: web_ui: the progress page has the outcome"
unhold_dpkg "$GATE"
tool_finished "the Ctrl-C"
left_as_found "the Ctrl-C"
echo "browser outcomes ok; screenshots in $shots"
