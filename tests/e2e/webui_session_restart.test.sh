#!/usr/bin/env bash
# The web-server child is killed and web mode starts it again: the owner's live cookie still opens
# the pages, over plain HTTP and over TLS (where the new child knows none of the old tickets), while
# a session that another login ended, a forged cookie and a changed one get the login page, and the
# one-time secret, spent before, stays spent.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

set_root_password

# page <jar> <path> [curl args...]: a GET with the jar's cookies; the status in $code, the body in
# $work/body.
page() {
    local jar=$1 path=$2
    shift 2
    code=$(curl -s -k -o "$work/body" -w '%{http_code}' --max-time 60 -b "$jar" "$@" "$BASE$path") || code=000
}
# logged_in <jar> <what>: the summary page itself, not the login form.
logged_in() {
    page "$1" /summary.html
    assert_eq 200 "$code" "$2: status"
    grep -q 'name="password"' "$work/body" && fail "$2: the login form: $(head -c 300 "$work/body")"
    assert_file_contains "$work/body" '<h1>Install and Update Velmo</h1>'
}
# login_form <jar> <what>: the login form.
login_form() {
    page "$1" /summary.html
    assert_eq 200 "$code" "$2: status"
    assert_file_contains "$work/body" 'name="password"'
}
# cookie <jar>: the session id that the jar holds.
cookie() { awk '$6 == "sessionID" { print $7 }' "$1" | tail -n 1; }
# jar_with <id> <file>: a jar that holds the id as the session cookie of the host.
jar_with() { printf '127.0.0.1\tFALSE\t/\t%s\t0\tsessionID\t%s\n' "$secure" "$1" >"$2"; }

# session_store: the file in memory where the web server keeps its session for the next one, as web
# mode holds it; never a file on a disk.
session_store() {
    local fd
    for fd in /proc/"$WEB_PID"/fd/*; do
        [[ $(readlink "$fd") != /memfd:web-server-sessions* ]] || {
            echo "$fd"
            return
        }
    done
    fail "web mode holds no store of the web server's sessions: $(ls -l /proc/"$WEB_PID"/fd)"
}

# password_login <jar>: the login form, then the right password; the jar holds the new cookie.
password_login() {
    page "$1" / -c "$1"
    assert_file_contains "$work/body" 'name="password"'
    right_password_taken() {
        code=$(curl -s -k -o "$work/body" -w '%{http_code}' --max-time 60 -b "$1" -c "$1" \
            --data-urlencode login=root --data-urlencode "password=$password" "$BASE/") || code=000
        [[ $code != 429 ]]
    }
    wait_until 60 right_password_taken "$1"
    assert_eq 200 "$code" "password login; stderr: $(tail -n 20 "$work/err")"
    assert_file_not_contains "$work/body" "Unable to log you in"
}

restart_keeps_the_owner() {
    local mode=$1 secret
    secret=$(new_web_secret)
    [[ ! -e $LOG ]] || : >"$LOG"
    local tls=(--without-ssl)
    BASE=http://127.0.0.1:8447 secure=FALSE
    if [[ $mode == tls ]]; then
        tls=()
        BASE=https://127.0.0.1:8447 secure=TRUE
    fi
    WEB_SECRET=$secret "$INSTALLER" --web-interface --disable-browser --debug --source "$SRC" "${tls[@]}" \
        </dev/null >"$work/out" 2>"$work/err" &
    WEB_PID=$!
    wait_until 120 serving
    rm -f "$work"/jar-*

    # An earlier owner: logged in by the one-time secret, its session recorded by the summary page.
    page "$work/jar-ended" "/?secret=$secret" -c "$work/jar-ended"
    assert_eq 303 "$code" "$mode: login with the secret"
    logged_in "$work/jar-ended" "$mode: the secret's session"
    # The owner logs in with the password: the earlier session ends.
    password_login "$work/jar-owner"
    login_form "$work/jar-ended" "$mode: the session that the password's login ended"
    local owner
    owner=$(cookie "$work/jar-owner")
    [[ ${#owner} -ge 24 ]] || fail "$mode: no session cookie in the owner's jar: $(cat "$work/jar-owner")"
    # The store holds what the next server needs of the session, never its id or its token.
    local store
    store=$(session_store)
    [[ -s $store ]] || fail "$mode: the web server keeps nothing of the owner's session"
    assert_eq "600 0" "$(stat -L -c '%a %u' "$store")" "$mode: the store's mode and owner"
    ! grep -q -a -F -e "$owner" -e "$(cookie "$work/jar-ended")" "$store" || fail "$mode: a session id in the clear in the store"
    jar_with "$(new_web_secret)$(new_web_secret)" "$work/jar-forged"
    jar_with "${owner%?}$([[ ${owner: -1} == a ]] && echo b || echo a)" "$work/jar-changed"
    jar_with "${owner}x" "$work/jar-longer"

    local old
    old=$(web_server_pid)
    [[ -n $old ]] || fail "$mode: no web server PID in the log"
    kill -KILL "$old"
    wait_until 60 new_web_server "$old"

    logged_in "$work/jar-owner" "$mode: the owner's cookie after the restart"
    login_form "$work/jar-ended" "$mode: the ended session after the restart"
    login_form "$work/jar-forged" "$mode: a forged cookie after the restart"
    login_form "$work/jar-changed" "$mode: a changed cookie after the restart"
    login_form "$work/jar-longer" "$mode: a longer cookie after the restart"
    page "$work/jar-secret" "/?secret=$secret" -c "$work/jar-secret"
    assert_eq 200 "$code" "$mode: the spent secret after the restart"
    assert_file_contains "$work/body" 'name="password"'
    # The owner still is the only one logged in, on the next child as well.
    logged_in "$work/jar-owner" "$mode: the owner's cookie, again"
    old=$(web_server_pid)
    kill -KILL "$old"
    wait_until 60 new_web_server "$old"
    logged_in "$work/jar-owner" "$mode: the owner's cookie after a second restart"
    login_form "$work/jar-ended" "$mode: the ended session after a second restart"

    # The log names no session id.
    assert_file_not_contains "$LOG" "$owner"
    stop_web
}

for mode in plain tls; do
    restart_keeps_the_owner "$mode"
    echo "$mode ok"
done
