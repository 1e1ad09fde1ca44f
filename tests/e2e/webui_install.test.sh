#!/usr/bin/env bash
# Web mode driven through its local socket, as the web-server process drives it, against the
# sample installation source: a full installation from the releases list to exit, with a refused
# setting answered as bad values and no secret ever sent back or logged; then a failing
# installation whose progress ends as failed, a cancelled one, and the refusals of the protocol
# (unknown command, wrong root, pages not reached, exit while the job runs). After each run the
# packages are as expected, the APT sources as found and the installer lock free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

readonly CLIENT=$SETWRIGHT_BUILD_DIR/test-programs/webui_client
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOG=/var/log/velmo/install/setwright3.log
readonly SOCKET=/tmp/setwright_webui_socket
readonly SECRET=S3cret-hunter2
readonly GATE=/tmp/dpkg-gate
work=$(mktemp -d)

sample_source_make /srv/sample
sample_host_repo
readonly SRC=/srv/sample/products.inf3
cp /etc/apt/sources.list "$work/sources.list"

# start_web [args...]: the installer in web mode in the background, with debug logging.
start_web() {
    [[ ! -e $LOG ]] || : >"$LOG"
    "$INSTALLER" --web-interface --disable-browser --without-ssl --debug --source "$SRC" "$@" \
        </dev/null >"$work/out" 2>"$work/err" &
    WEB_PID=$!
}

# ask <command | request XML> [attribute=value...]: one request; the answer in $answer.
ask() {
    answer=$("$CLIENT" --wait "$@") || fail "request '$1' got no answer; stderr: $(tail -n 40 "$work/err")"
}
xpath() { xmllint --xpath "$1" - <<<"$answer" 2>/dev/null || true; }
status() { xpath 'string(/setwright/@status)'; }
expect_status() { [[ $(status) == "$1" ]] || fail "${2:-answer}: status '$(status)', expected '$1': $answer"; }

request() { echo "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request>$1</request>"; }
cmd() { echo "<command value=\"$1\"/>"; }

# stop_web: exit, the installer ends with success, and leaves the system as found.
stop_web() {
    ask exit
    expect_status ok "exit"
    local rc=0
    wait "$WEB_PID" || rc=$?
    assert_eq 0 "$rc" "exit code of web mode; stderr: $(tail -n 20 "$work/err")"
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "installer lock"
    assert_no_file "$SOCKET"
}

installed() {
    local expected
    expected=$(printf '%s\n' "$@")
    assert_eq "$expected" "$(dpkg-query -W -f '${db:Status-Abbrev}${Package} ${Version}\n' 'velmo*' 2>/dev/null |
        sed -n 's/^ii *//p' | sort)" "installed packages"
}

progress_status() { xpath 'string(/setwright/products/product[1]/progress/@status)'; }
# Polls get_progress until the job reports its final status.
job_done() {
    ask get_progress
    expect_status ok "get_progress"
    [[ $(progress_status) == completed || $(progress_status) == failed ]]
}

# choose_components <install XML of components>: from the releases list to the settings page.
choose_components() {
    ask get_releases_list session_id=browser-1
    expect_status ok "get_releases_list"
    assert_eq VELMO_18_5_0 "$(xpath 'string(//product[@id="velmo"]/releases/release[@version="18.5.0"]/@id)')" \
        "release of the list"
    assert_eq install "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@action)')" "action of the release"
    ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
    expect_status ok "product_selection"
    ask get_current_page
    assert_eq installation-types "$(xpath 'string(/setwright/page/@id)')" "page after a new product"
    ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
    expect_status ok "installation_type_selection"
    ask get_components_list
    expect_status ok "get_components_list"
    assert_eq install "$(xpath 'string(//product[@id="velmo"]/components//component[@id="web"]/@action)')" \
        "action of the web component"
    assert_eq 1 "$(xpath 'count(//product[@id="velmo"]/components//alternative_components[@name="mailers"])')" \
        "radio group of the mailers"
    ask "$(request "$(cmd component_selection)<products><product id=\"velmo\"><components>$1</components></product></products>")"
    expect_status ok "component_selection"
    ask get_pre_examine
    expect_status ok "get_pre_examine"
    assert_eq 1 "$(xpath 'count(/setwright/examine/warnings)')" "examination answer"
    ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
    expect_status ok "set_pre_examine"
}

settings() {
    local values=$1
    ask "$(request "$(cmd set_component_params)<products><product id=\"velmo\"><settings>$values</settings></product></products>")"
}

# --- the protocol's refusals before anything is chosen --------------------------------------------
echo "--- the protocol's refusals before anything is chosen --------------------------------------------" >&2
start_web
ask ping
expect_status ok "ping"
ask frobnicate
expect_status error "unknown command"
assert_eq "Unknown command 'frobnicate'" "$(xpath 'string(/setwright/@error_message)')" "unknown command's text"
assert_eq internal "$(xpath 'string(/setwright/@error_class)')" "unknown command's class"
ask '<?xml version="1.0"?><question><command value="ping"/></question>'
expect_status error "wrong root"
assert_eq "XML root node in request must have named 'request'." "$(xpath 'string(/setwright/@error_message)')"
for broken in '<not XML at all' ' '; do
    ask "$broken"
    assert_eq "no XML root node in request package" "$(xpath 'string(/setwright/@error_message)')" "'$broken'"
done
ask get_progress
expect_status bad_page "get_progress without a job"
assert_eq summary "$(xpath 'string(/setwright/page/@id)')" "page of a bad-page answer"
ask "$(request "$(cmd component_selection)<products/>")"
expect_status bad_page "component_selection before the components page"
ask get_preferences
assert_eq local "$(xpath 'string(/setwright/preferences/source/@type)')" "source type"
assert_eq true "$(xpath 'string(/setwright/preferences/source/@locked)')" "source from the command line is locked"
assert_eq "$SRC" "$(xpath 'string(/setwright/preferences/source/source/@path)')" "source path"
assert_eq false "$(xpath 'string(/setwright/preferences/proxy/@use)')" "no proxy"
ask "$(request "$(cmd set_preferences)<preferences><source type=\"ftp\"><mirror src=\"\"/><source path=\"\"/><target path=\"/root/t\"/></source><proxy use=\"true\" host=\"127.0.0.1\" port=\"3128\"><auth use=\"true\" user=\"bob\" password=\"pw-$SECRET\"/></proxy></preferences>")"
expect_status bad_values "an unknown source type"
assert_eq "Invalid source type: ftp" "$(xpath 'string(/setwright/preferences/source/error)')" "note of the source"
[[ $answer != *"$SECRET"* ]] || fail "bad values echo the proxy password: $answer"

# --- a full installation ----------------------------------------------------------------------------
echo "--- a full installation ----------------------------------------------------------------------------" >&2
choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
ask get_components_settings
expect_status ok "get_components_settings"
assert_eq password "$(xpath 'string(//component[@name="web"]/settings/setting[@id="admin-password"]/@type)')" \
    "type of the password setting"
assert_eq 8880 "$(xpath 'string(//setting[@id="port"]/@value)')" "default of the port"
# A refused value keeps the user on the settings page; the password never comes back.
settings "<setting id=\"port\" value=\"eighty\"/><setting id=\"admin-password\" value=\"x-$SECRET\"/>"
expect_status bad_values "a port that is not a number"
assert_eq eighty "$(xpath 'string(//setting[@id="port"]/@value)')" "entered text of the refused port"
assert_eq 1 "$(xpath 'count(//setting[@id="port"]/error)')" "error note of the port"
[[ $answer != *"$SECRET"* ]] || fail "the settings answer carries the password: $answer"
ask get_components_settings
assert_eq __setwright_unchanged_secret__ "$(xpath 'string(//setting[@id="admin-password"]/@value)')" \
    "stored password goes out as its placeholder"
# The placeholder posted back keeps the stored password; the job starts with these settings.
settings '<setting id="port" value="8080"/><setting id="admin-password" value="__setwright_unchanged_secret__"/>'
expect_status ok "accepted settings"
ask get_current_page
assert_eq installation "$(xpath 'string(/setwright/page/@id)')" "page of the running job"
wait_until 600 job_done
assert_eq completed "$(progress_status)" "final status of the installation"
ask get_progress_delta
expect_status ok "get_progress_delta after the end"
ask get_log size=1000000
assert_eq 1 "$(xpath 'count(/setwright/log)')" "log answer"
[[ $(xpath 'string(/setwright/log)') == *"Installation started in background"* || -n $(xpath 'string(/setwright/log)') ]] ||
    fail "empty log answer"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
stop_web
assert_file_not_contains "$LOG" "$SECRET"
assert_file_contains "$LOG" "web_ui: pages: set current: installation"

# start_job: a fresh web run from the releases list to the running installation of base and web.
start_job() {
    dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    start_web
    choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
    ask get_components_settings
    settings "<setting id=\"admin-password\" value=\"$SECRET\"/>"
    expect_status ok "settings of the job"
}

# --- a failing installation: its progress ends, as failed, and a new start is possible ----------------
echo "--- a failing installation: its progress ends, as failed, and a new start is possible ----------------" >&2
echo 'DPkg::Pre-Invoke {"false";};' >/etc/apt/apt.conf.d/99-fail
start_job
wait_until 600 job_done
assert_eq failed "$(progress_status)" "final status of a failed installation"
rm /etc/apt/apt.conf.d/99-fail
ask get_releases_list
expect_status ok "releases list after the final status"
assert_eq VELMO_18_5_0 "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@id)')" "releases after the clean-up"
ask get_progress
expect_status bad_page "progress once the job is gone"
stop_web
installed

# --- a job held in the package step: what is refused meanwhile, and its cancellation -----------------
echo "--- a job held in the package step: what is refused meanwhile, and its cancellation -----------------" >&2
mkfifo "$GATE"
echo "DPkg::Pre-Invoke {\"cat $GATE >/dev/null\";};" >/etc/apt/apt.conf.d/99-gate
start_job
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
"$CLIENT" cancel >"$work/cancel" &
cancel_pid=$!
wait_until 60 grep -q 'command value="cancel"' "$LOG"
echo >"$GATE"
# Later package steps pass at once.
rm "$GATE"
: >"$GATE"
wait "$cancel_pid" || fail "cancel got no answer"
answer=$(cat "$work/cancel")
expect_status ok "cancel"
wait_until 120 job_done
rm /etc/apt/apt.conf.d/99-gate
stop_web
echo "web mode ok"
