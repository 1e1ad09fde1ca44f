#!/usr/bin/env bash
# When the inventory demands another version of the installer, web mode fetches it in the
# background, tells the browser, and restarts into it in web mode with its source and selection.
# A copy that service mode started is restarted as that copy and serves web mode again. Its login
# secret goes along in the environment, never on the command line, only while it is unused: once
# a browser logged in with it, the restarted program is marked as the copy instead, and the secret
# lets nobody in any more.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly CACHE=/var/cache/quorvatel_installer
readonly BUILD=/srv/sample/velmo/18.5.0/build.inf3
cp "$SRC" "$work/products.inf3"
cp "$BUILD" "$work/build.inf3"

# The executable that the source offers tells its version; otherwise it records how it was started
# and, with the demand gone from the source, runs this installer with the same arguments.
sample_offer_installer /srv/sample <<EOF
#!/bin/sh
if [ "\$1" = --print-version-of-this-binary ]; then echo 9.9.9; exit 0; fi
printf '%s\n' "\$*" >/tmp/restarted.args
printf '%s\n' "\${WEB_SECRET:-none}" >/tmp/restarted.environment
if [ -n "\${SETWRIGHT_HANDED_SECRET:-}" ]; then cat "/proc/self/fd/\$SETWRIGHT_HANDED_SECRET" >/tmp/restarted.secret; echo >>/tmp/restarted.secret; else echo none >/tmp/restarted.secret; fi
printf '%s\n' "\${SETWRIGHT_SERVICE_COPY:-none}" >/tmp/restarted.mark
rm -rf $CACHE
cp $work/products.inf3 $SRC
cp $work/build.inf3 $BUILD
exec $INSTALLER "\$@"
EOF

lock_free() { [[ $("$LOCK_HOLDER" holder 0) == 0 ]]; }
# Polls until the back end has the new version and answers that it restarts.
restarting() {
    ask ping
    case $(status) in
        prepare_self_upgrade) return 1 ;;
        start_self_upgrade) return 0 ;;
        *) fail "answer while the new version is fetched: $answer" ;;
    esac
}
# Asks the program that fetches the new version until its restart has begun; an answer may be
# lost while it restarts.
restart_begun() {
    [[ -e /tmp/restarted.args ]] && return 0
    "$CLIENT" --wait ping >/dev/null 2>&1 || true
    [[ -e /tmp/restarted.args ]]
}
# secret_login <secret>: the HTTP status of a login with the one-time secret.
secret_login() { curl -sk --max-time 30 -o /dev/null -w '%{http_code}' "https://127.0.0.1:8447/?secret=$1" || true; }
# The restarted program's back end answers, on the page it was left on.
restarted() {
    wait_until 60 test -e /tmp/restarted.args
    ask get_current_page
    expect_status ok "get_current_page of the restarted program"
    assert_file_not_contains "$LOG" "cannot be used together"
}

# --- web mode started by hand: the build description demands it ------------------------------------
echo "--- web mode started by hand: the build description demands it ------------------------------------" >&2
rm -f /tmp/restarted.args /tmp/restarted.secret
sample_demand "$BUILD"
start_web
ask get_releases_list session_id=browser-1
expect_status ok "releases list"
ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
expect_status ok "product_selection that loads the demanding description"
wait_until 60 restarting
restarted
assert_eq none "$(cat /tmp/restarted.secret)" "secret of a run started by hand"
[[ $(cat /tmp/restarted.args) == *"--source $SRC "*"--select-release-id VELMO_18_5_0 "*"--set-user-interaction-mode webUI"* ]] ||
    fail "arguments of the restart: $(cat /tmp/restarted.args)"
# The restarted program resumes on the page it was left on, with the release selected.
assert_eq installation-types "$(xpath 'string(/setwright/page/@id)')" "page of the restarted program"
ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
expect_status ok "installation_type_selection after the restart"
ask get_components_list
expect_status ok "components after the restart"
stop_web

# start_service_copy: service mode on a source whose inventory demands another installer; its
# secret in $secret.
start_service_copy() {
    rm -f /tmp/restarted.args /tmp/restarted.secret /tmp/restarted.environment /tmp/restarted.mark
    sample_demand "$SRC"
    : >"$LOG"
    local rc=0
    "$INSTALLER" --service-mode --source "$SRC" >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 0 "$rc" "exit code of service mode"
    [[ $(cat "$work/out") =~ Secret:\ ([a-z]{20})$ ]] || fail "service mode output: $(cat "$work/out")"
    secret=${BASH_REMATCH[1]}
}
# end_service_copy: the restarted program answers and ends on exit, and its log keeps no secret.
end_service_copy() {
    ask get_releases_list
    expect_status ok "releases list of the restarted program"
    ask exit
    expect_status ok "exit"
    wait_until 120 lock_free
    assert_file_not_contains "$LOG" "$secret"
}

# --- the copy that service mode started: the inventory demands it ------------------------------------
echo "--- the copy that service mode started: the inventory demands it ------------------------------------" >&2
start_service_copy
ask get_releases_list session_id=browser-1
# On a slow machine the fetch can be over before this first question.
case $(status) in
    prepare_self_upgrade) wait_until 60 restarting ;;
    start_self_upgrade) ;;
    *) fail "releases list while the new version is fetched: $answer" ;;
esac
restarted
# Through a descriptor, never in the environment, which /proc shows for the whole run.
assert_eq "$secret" "$(cat /tmp/restarted.secret)" "secret handed to the restarted program"
assert_eq none "$(cat /tmp/restarted.environment)" "WEB_SECRET of the restarted program"
assert_file_not_contains /tmp/restarted.args "$secret"
[[ $(cat /tmp/restarted.args) == *"--service-mode"*"--set-user-interaction-mode webUI"* ]] ||
    fail "arguments of the restart: $(cat /tmp/restarted.args)"
# The restarted web server lets the holder of the unused secret in, once.
wait_until 30 serving
assert_eq 303 "$(secret_login "$secret")" "login with the secret at the restarted web server"
assert_eq 200 "$(secret_login "$secret")" "second login with the secret"
end_service_copy

# --- the copy that service mode started, its secret used before the restart ----------------------------
echo "--- the copy that service mode started, its secret used before the restart ----------------------------" >&2
start_service_copy
wait_until 30 serving
# The login asks the back end for the current page, which may already begin the restart.
assert_eq 303 "$(secret_login "$secret")" "login with the secret before the restart"
wait_until 60 restart_begun
restarted
assert_eq none "$(cat /tmp/restarted.secret)" "a used secret is not handed on"
assert_eq 1 "$(cat /tmp/restarted.mark)" "the restarted program is marked as the copy of service mode"
[[ $(cat /tmp/restarted.args) == *"--service-mode"*"--set-user-interaction-mode webUI"* ]] ||
    fail "arguments of the restart: $(cat /tmp/restarted.args)"
wait_until 30 serving
assert_eq 200 "$(secret_login "$secret")" "the used secret at the restarted web server"
end_service_copy
echo "web self-upgrade ok"
