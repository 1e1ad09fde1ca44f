#!/usr/bin/env bash
# Web mode driven through its local socket, as the web-server process drives it, against the
# sample installation source: the refusals of the protocol (unknown command, wrong root, pages not
# reached, bad preferences), then a full installation from the releases list to exit, with a
# refused setting answered as bad values, no secret ever sent back or logged and the browser's
# session id kept from the package tools. Afterwards the packages are installed, the APT sources
# as found and the installer lock free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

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
# The package tools' environment, as the installer hands it to them.
echo 'DPkg::Pre-Invoke {"env >/tmp/tool-env";};' >/etc/apt/apt.conf.d/99-env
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
# The browser's session id (get_releases_list carried one) stays with the web server.
rm /etc/apt/apt.conf.d/99-env
assert_file_contains /tmp/tool-env "PATH="
assert_file_not_contains /tmp/tool-env "QZ_WEB_UI_SESSION_ID"
assert_file_not_contains /tmp/tool-env "browser-1"
stop_web
assert_file_not_contains "$LOG" "$SECRET"
assert_file_contains "$LOG" "web_ui: pages: set current: installation"
echo "web mode install ok"
