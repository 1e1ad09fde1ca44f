#!/usr/bin/env bash
# An installed product looked after from a real browser (headless Chromium through Selenium)
# against the installer in web mode. The command line installs release 18.0.0; in the browser a
# component is added and one removed, the product is upgraded to 18.5.0 (which has no uninstall
# support in this variant), a component is added on a tree that starts with the installed
# components hidden, whose post action fails: kept owed, the summary's Update Components finishes it
# once the cause is gone; a patch published afterwards is applied as an update. The browser checks
# the packages after each run, and that the log box words the package step by what it does. Then Ctrl-C (SIGINT) stops the installer during an add in the same
# session, while its package tool installs, and, in a new session, after a removal that has ended
# while its page, held as a busy machine may hold it, had not yet shown it: the installer waits until
# the page has how the run ended, which the page shows in one banner and keeps once the installer is
# gone, and the terminal says it once. Afterwards the APT sources are as found and the installer
# lock is free. Every page is saved as a screenshot under the build folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly PASSWORD="Browser-admin 9"
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}/maintain
rm -rf "$shots"
mkdir -p "$shots"
# Web mode's standard error beside the screenshots, for a look at a failure.
trap 'cp "$work/err" "$shots/web-stderr.log" 2>/dev/null || true' EXIT

sed -i 's/uninstall_support="true"/uninstall_support="false"/' /srv/sample/velmo/18.5.0/build.inf3
grep -q 'uninstall_support="false"' /srv/sample/velmo/18.5.0/build.inf3 || fail "the variant was not made"

# The statistics component of 18.5.0 gets a post action that logs its runs and fails while the mark lies there.
readonly STATS_POST_FAILS=/run/velmo-stats-post-fails
cat >/usr/local/sbin/velmo-stats-post <<END
#!/bin/sh
echo ran >>/var/lib/velmo-stats-post.log
[ ! -e $STATS_POST_FAILS ] || { echo "velmo-stats-post: cannot open the statistics store" >&2; exit 1; }
END
chmod +x /usr/local/sbin/velmo-stats-post
sed -i 's|^\(  <component name="stats".*\)$|\1\n    <bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-stats-post"/></bootstrapper>|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q velmo-stats-post /srv/sample/velmo/18.5.0/build.inf3 || fail "the statistics post action was not added"
touch "$STATS_POST_FAILS"

"$INSTALLER" install velmo 18.0.0 --components base web dns mail --options admin-password=S3cret-hunter2 \
    --source "$SRC" </dev/null >"$work/out" 2>"$work/err" ||
    fail "command-line installation failed: $(tail -n 20 "$work/err")"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-dns 18.0.0-1" "velmo-mail 18.0.0-1" \
    "velmo-web 18.0.0-1"

secret=$(new_web_secret)
export WEB_SECRET=$secret
start_web
wait_until 120 serving
browser=(/usr/bin/python3 "$E2E_DIR/webui_browser_maintain.py")
common=(--base http://127.0.0.1:8447 --password "$PASSWORD" --shots "$shots" --state "$work")
rc=0
"${browser[@]}" run "${common[@]}" --secret "$secret" --patches /srv/sample/velmo/18.5.0/patches.xml \
    --post-fails "$STATS_POST_FAILS" || rc=$?
cp "$LOG" "$shots/installer.log" 2>/dev/null || true
assert_eq 0 "$rc" "browser maintenance; web-mode stderr: $(tail -n 20 "$work/err")"
installed "velmo-altmail 18.0.0-1" "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-stats 18.5.0-1" \
    "velmo-web 18.5.0-1"
assert_file_not_contains "$LOG" "$PASSWORD"

# stopped_once LINE: web mode ended as stopped, and its terminal said how, once.
stopped_once() {
    assert_eq 1 "$EXIT_STATUS" "exit code of web mode stopped by Ctrl-C"
    assert_eq "$1" "$(grep '^Stopped at your request' "$work/out")" "the terminal's words; stdout: $(cat "$work/out")"
    assert_file_not_contains "$work/out" "--web-interface"
}

# --- Ctrl-C during an add, after the session's runs ---------------------------------------------------
hold_dpkg "$GATE" once
rm -f "$work/following"
"${browser[@]}" stop_add "${common[@]}" --mark "$work/following" &
pid=$!
wait_until 300 reached "$work/following" "$pid" "the add's progress page"
wait_until 300 reached "$GATE.held" "$WEB_PID" "the add's package tool"
kill -INT "$WEB_PID"
wait_until 60 grep -q "The installer was asked to stop (SIGINT). The package tool" "$LOG"
# The page is held, as a busy machine may hold it, from the moment the package tool may go on.
freeze_tree "$pid"
echo 1<>"$GATE"
held_page_gets_outcome "$pid" "the add's page" "$shots/installer-stop-add.log"
stopped_once "Stopped at your request (SIGINT). The stop came after the package step: the components were added, with \
the installation steps that belong with the packages. The patches were not applied; the installer ends now: start it \
again on the server, open the address it gives and choose Update Components on its summary page to apply them."
assert_file_not_contains "$work/err" "Signal again"
unhold_dpkg "$GATE"
installed "velmo-altmail 18.0.0-1" "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" \
    "velmo-stats 18.5.0-1" "velmo-web 18.5.0-1"
left_as_found "the stopped add"

# --- Ctrl-C after a removal that has ended before its page showed it ---------------------------------
sed -i 's/uninstall_support="false"/uninstall_support="true"/' /srv/sample/velmo/18.5.0/build.inf3
secret=$(new_web_secret)
export WEB_SECRET=$secret
start_web
wait_until 120 serving
hold_dpkg "$GATE" once
rm -f "$work/following"
"${browser[@]}" stop_removal "${common[@]}" --secret "$secret" --mark "$work/following" &
pid=$!
wait_until 300 reached "$work/following" "$pid" "the removal's progress page"
wait_until 300 reached "$GATE.held" "$WEB_PID" "the removal's package tool"
freeze_tree "$pid"
echo 1<>"$GATE"
# The removal runs to its end while nobody asks: then the stop.
wait_until 300 grep -q ": installation time " "$LOG"
kill -INT "$WEB_PID"
held_page_gets_outcome "$pid" "the removal's page" "$shots/installer-stop-removal.log"
stopped_once "Stopped at your request (SIGINT). The run had already ended when the stop came: the components were \
removed. The stop changed nothing."
unhold_dpkg "$GATE"
installed "velmo-altmail 18.0.0-1" "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-stats 18.5.0-1" \
    "velmo-web 18.5.0-1"
left_as_found "the stop after the removal"
assert_file_not_contains "$LOG" "$PASSWORD"
echo "browser maintenance ok; screenshots in $shots"
