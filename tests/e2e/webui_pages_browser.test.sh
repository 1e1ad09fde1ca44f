#!/usr/bin/env bash
# The component tree, settings and preferences pages in a real browser (headless Chromium through
# Selenium) against the installer in web mode with the sample source: a dependency notice, a group
# toggled, a radio member picked; a refused setting marked at its field, a check box disabling its
# dependant, an entry of a list kept; the source, a proxy with its password and the language
# changed, the password never sent back and kept when untouched, an unknown language refused.
# Screenshots go under the build folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}
secret=$(od -An -N20 -tu1 /dev/urandom | awk '{ for (i = 1; i <= NF; i++) printf "%c", 97 + $i % 26 }')
browse() {
    local rc=0
    /usr/bin/python3 "$E2E_DIR/webui_pages.py" "$1" --base http://127.0.0.1:8447 --secret "$secret" \
        --cookie "$work/cookie" --shots "$shots" || rc=$?
    assert_eq 0 "$rc" "browser: $1; web-mode stderr: $(tail -n 20 "$work/err")"
}
serving() { port_listening 8447; }

export WEB_SECRET=$secret
start_web
wait_until 120 serving
# Up to the component tree through the local socket: the release and the custom installation type.
ask get_releases_list session_id=browser-1
expect_status ok "get_releases_list"
ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
expect_status ok "product_selection"
ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
expect_status ok "installation_type_selection"

browse components
ask get_components_list
assert_eq 1 "$(xpath 'count(//component[@id="altmail"][@markedForInstall="true"])')" "the other mail server chosen"
assert_eq 1 "$(xpath 'count(//component[@id="dns"][@markedForInstall="true"])')" "the DNS server chosen"

# On past the examination to the settings page.
ask get_current_page
if [[ $(xpath 'string(/setwright/page/@id)') == examine ]]; then
    ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
    expect_status ok "set_pre_examine"
fi
ask get_current_page
assert_eq params "$(xpath 'string(/setwright/page/@id)')" "page before the settings"
browse settings

browse preferences
ask get_preferences
assert_eq mirror "$(xpath 'string(//source/@type)')" "source type kept by the back end"
assert_eq http://mirror.example/velmo/products.inf3 "$(xpath 'string(//mirror/@src)')" "mirror kept"
assert_eq proxy.example "$(xpath 'string(//proxy/@host)')" "proxy kept"
assert_eq proxyuser "$(xpath 'string(//auth/@user)')" "proxy user kept"
# The stored password is never handed out, and the untouched field kept it.
assert_ne "" "$(xpath 'string(//auth/@password)')" "a stored proxy password"
assert_file_not_contains "$LOG" 'Pr0xy-pw'
stop_web
