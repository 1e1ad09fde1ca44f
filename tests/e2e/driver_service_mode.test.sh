#!/usr/bin/env bash
# Service mode starts a detached copy of the installer for the web interface with a fresh secret,
# handed to it through a descriptor, and hands the secret out, as text (no line end after it) or as
# XML.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly CLIENT=$SETWRIGHT_BUILD_DIR/test-programs/webui_client
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
work=$(mktemp -d)

lock_free() { [[ $("$LOCK_HOLDER" holder 0) == 0 ]]; }
# The detached copy serves web mode until it is told to exit over its socket.
end_daemon() {
    "$CLIENT" --wait exit >/dev/null || fail "the detached copy does not answer"
    wait_until 120 lock_free
}

rc=0
"$INSTALLER" --service-mode >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of service mode"
# The dot shows that no line end follows the secret.
text_form=$'^Velmo Installer daemon was launched\\.\nSecret: ([a-z]{20})\\.$'
[[ $(cat "$work/out"; echo .) =~ $text_form ]] ||
    fail "service mode output: $(cat "$work/out")"
secret=${BASH_REMATCH[1]}
# The copy's arguments go through its environment; its command line holds only its own options.
assert_file_contains "$LOG" "Execute command '$INSTALLER'  --web-interface --with-ssl --disable-browser"
# The detached copy runs the web interface.
wait_until 30 grep -q "Web interface is now started." "$LOG"
assert_file_contains "$LOG" "Command line arguments: $INSTALLER --service-mode --web-interface --with-ssl --disable-browser "
# The secret reached the copy through a descriptor: no process of the run (the copy, a shell that
# started it, the web server) shows it in its environment, which stays readable for its whole run.
# (That the secret handed so logs in is shown by the self-upgrade test, whose copy has a source.)
wait_until 30 port_listening 8447
for environ in /proc/[0-9]*/environ; do
    ! grep -qF "$secret" "$environ" 2>/dev/null || fail "the secret is in $environ"
done
end_daemon
assert_file_not_contains "$LOG" "$secret"

rc=0
"$INSTALLER" --service-mode --enable-xml-output >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of service mode with XML output"
[[ $(cat "$work/out") =~ ^'<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><setwright status="ok" error_message="Velmo Installer daemon was launched."><data secret="'([a-z]{20})'" /></setwright>'$ ]] ||
    fail "service mode document: $(cat "$work/out")"
assert_ne "$secret" "${BASH_REMATCH[1]}" "secret of the second start"
end_daemon
# No secret goes on the detached copy's command line, which every user sees: not the proxy
# password, a URL password or a setting's value (which may be secret even when its name does not
# say so); nor does the log show them.
: >"$LOG"
rc=0
"$INSTALLER" --service-mode --proxy-host 127.0.0.1 --proxy-user bob --proxy-passw S3cret \
    --add-source 'repodata,1,http://u:Pa/ss@127.0.0.1/r/' --set-option db_login=L0gin >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of service mode with secrets"
assert_file_contains "$LOG" "Execute command '$INSTALLER'  --web-interface --with-ssl --disable-browser"
wait_until 30 grep -qF "Command line arguments: $INSTALLER --service-mode --proxy-host 127.0.0.1 --proxy-user bob --proxy-passw ****** --add-source repodata,1,http://u:***@127.0.0.1/r/ --set-option db_login=****** --web-interface" "$LOG"
for secret in S3cret Pa/ss L0gin; do assert_file_not_contains "$LOG" "$secret"; done
end_daemon
echo "service mode ok"
