#!/usr/bin/env bash
# A real browser (headless Chromium through Selenium) against the installer in web mode with the
# sample source, where a run does not simply succeed, and the preferences: the source (from the
# vendor's server to the sample), a proxy with its password and the language changed, the password
# never sent back and kept when untouched, an unknown language leaving the language as it is; a failed installation
# shown as failed with its log to download; polls that fail while a job runs (the back end out of
# reach, an ended session) end with a note and a way back; a cancel during the package step (a link changes
# nothing, the session's post cancels); clear (a link changes nothing, the page's button starts
# the wizard over). The back end is moved on through its local socket between the browser's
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
stop_web
installed
echo "browser outcomes ok; screenshots in $shots"
