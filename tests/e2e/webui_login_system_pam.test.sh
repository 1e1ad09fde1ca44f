#!/usr/bin/env bash
# The web login through the system's own PAM stack (pam_unix against /etc/shadow), with a password
# that only this sandbox's root has: a wrong password gets the refusal and the web server goes on
# serving, the right one logs in. pam_unix hashes the password with libcrypt, which the other
# login tests' pam_matrix never calls.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

set_root_password

start_web
wait_until 60 serving

readonly BASE=http://127.0.0.1:8447
jar=$work/jar
# post_login <password>: the login form's post with the session cookie; the status in $code.
post_login() {
    code=$(curl -s -o "$work/body" -w '%{http_code}' --max-time 60 -b "$jar" -c "$jar" \
        --data-urlencode login=root --data-urlencode "password=$1" "$BASE/") || code=000
}

assert_eq 200 "$(curl -s -o "$work/body" -w '%{http_code}' --max-time 20 -c "$jar" "$BASE/")" "login form"
assert_file_contains "$work/body" 'name="password"'

post_login "wrong-$password"
assert_eq 200 "$code" "wrong password; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$work/body" "Unable to log you in"
serving || fail "the web server stopped after a wrong password; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$LOG" "pam_authenticate failed"

# The failure makes the next attempt wait a moment: it is refused (429) until then.
right_password_taken() {
    post_login "$password"
    [[ $code != 429 ]]
}
wait_until 30 right_password_taken
assert_eq 200 "$code" "right password; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$work/body" "summary.html"
assert_file_not_contains "$work/body" "Unable to log you in"

# The session is logged in: the summary page is served instead of the login form.
assert_eq 200 "$(curl -s -o "$work/body" -w '%{http_code}' --max-time 60 -b "$jar" "$BASE/summary.html")" "summary"
assert_file_not_contains "$work/body" 'name="password"'

stop_web
