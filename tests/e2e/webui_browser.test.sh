#!/usr/bin/env bash
# A real browser (headless Chromium through Selenium) against the installer in web mode with the
# sample source. Over HTTP: every embedded resource with its type and length, the login page, a
# wrong password, the language switch, an account that PAM's account check refuses, the password
# login through PAM (pam_wrapper with pam_matrix and a test password file, never a real account),
# another site's link and form leaving the session alone, form posts without their token refused
# with 403, and the one-time secret used once. Over HTTPS,
# started through service mode, which hands out the secret: the secret login with a secure cookie.
# The summary page itself comes later: the logins are checked to lead to /summary.html. Every page
# visited is saved as a screenshot under the build folder (SETWRIGHT_OUTPUT_DIR). Neither the
# password, nor the secret, nor a session id reaches the log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly PAM_WRAPPER_LIB=/usr/lib/x86_64-linux-gnu/libpam_wrapper.so
readonly PAM_MATRIX=/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so
readonly PASSWORD='Browser-pw 7'
readonly BROWSER=("/usr/bin/python3" "$E2E_DIR/webui_browser.py")
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}

# PAM through pam_wrapper: the service that the installer picks from /etc/pam.d (and PAM's
# fallback "other") come from a private folder and check a test password file.
service=other
[[ ! -e /etc/pam.d/common-auth ]] || service=common-auth
[[ ! -e /etc/pam.d/system-auth ]] || service=system-auth
mkdir "$work/pam"
for name in "$service" other; do
    printf 'auth required %s passdb=%s\naccount required %s passdb=%s\n' \
        "$PAM_MATRIX" "$work/passdb" "$PAM_MATRIX" "$work/passdb" >"$work/pam/$name"
done
printf 'root:%s:%s\n' "$PASSWORD" "$service" >"$work/passdb"
# The sanitizers' runtime must otherwise come first, and deep binding does not mix with it.
pam_env=(LD_PRELOAD="$PAM_WRAPPER_LIB" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$work/pam"
    PAM_WRAPPER_DISABLE_DEEPBIND=1 UID_WRAPPER_DISABLE_DEEPBIND=1
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")

no_secrets_logged() {
    local secret=$1 id
    assert_file_not_contains "$LOG" "$secret"
    assert_file_not_contains "$LOG" "$PASSWORD"
    while read -r id; do
        [[ -z $id ]] || assert_file_not_contains "$LOG" "$id"
    done <"$work/seen"
}

# --- over HTTP, started with a secret in its environment ----------------------------------------
echo "--- over HTTP, started with a secret in its environment ----------------------------------------" >&2
secret=$(new_web_secret)
start_web "${pam_env[@]}" WEB_SECRET="$secret"
wait_until 120 serving
rc=0
"${BROWSER[@]}" http --base http://127.0.0.1:8447 --secret "$secret" --password "$PASSWORD" \
    --passdb "$work/passdb" --service "$service" --shots "$shots" >"$work/seen" || rc=$?
assert_eq 0 "$rc" "browser run over HTTP; web-mode stderr: $(tail -n 20 "$work/err")"
# The refused account passed the password check and failed the account check.
assert_file_contains "$LOG" "DEBUG: pam_acct_mgmt failed. facility=$service"
assert_file_contains "$LOG" "DEBUG: pam_authenticate failed. facility=$service"
stop_web
no_secrets_logged "$secret"

# --- over HTTPS, started through service mode ----------------------------------------------------
echo "--- over HTTPS, started through service mode ----------------------------------------------------" >&2
[[ ! -e $LOG ]] || : >"$LOG"
rc=0
env "${pam_env[@]}" "$INSTALLER" --service-mode --source "$SRC" >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of service mode"
[[ $(cat "$work/out") =~ Secret:\ ([a-z]{20})$ ]] || fail "service mode output: $(cat "$work/out")"
secret=${BASH_REMATCH[1]}
wait_until 120 serving
rc=0
"${BROWSER[@]}" tls --base https://127.0.0.1:8447 --secret "$secret" --shots "$shots" >"$work/seen" || rc=$?
assert_eq 0 "$rc" "browser run over HTTPS"
"$CLIENT" --wait exit >/dev/null || fail "the detached copy does not answer"
lock_free() { [[ $("$LOCK_HOLDER" holder 0) == 0 ]]; }
wait_until 120 lock_free
no_secrets_logged "$secret"
echo "browser login ok; screenshots in $shots"
