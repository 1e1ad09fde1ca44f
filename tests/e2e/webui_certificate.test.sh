#!/usr/bin/env bash
# A web-mode run makes the web interface's self-signed certificate ready before its flow: key
# first, then a certificate for "Velmo Installer", in a file only root can read; an existing
# file is reused as it is, a certificate of the user's own or --without-ssl makes none, and a
# failed generation leaves no file behind.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PEM=/root/.setwright/setwright.pem
readonly LOG=/var/log/velmo/install/setwright3.log
work=$(mktemp -d)

readonly CLIENT=$SETWRIGHT_BUILD_DIR/test-programs/webui_client

# run_web [args...]: web mode until it listens on its socket, then ended with "exit".
run_web() {
    [[ ! -e $LOG ]] || : >"$LOG"
    "$INSTALLER" --web-interface --disable-browser --source /srv/none/products.inf3 "$@" >"$work/out" 2>&1 </dev/null &
    local pid=$!
    "$CLIENT" --wait exit >/dev/null || fail "web mode did not answer"
    wait "$pid" || fail "web mode ended with an error: $(cat "$work/out")"
}

rm -rf /root/.setwright
run_web
assert_file_exists "$PEM"
assert_eq 600 "$(stat -c %a "$PEM")" "mode of the certificate file"
assert_eq "-----BEGIN PRIVATE KEY-----" "$(head -n1 "$PEM")" "the unencrypted key comes first"
openssl x509 -in "$PEM" -noout -subject -issuer -serial -dates >"$work/cert" || fail "no certificate in $PEM"
assert_file_contains "$work/cert" "subject=C = CH, O = Velmo, CN = Velmo Installer"
assert_file_contains "$work/cert" "issuer=C = CH, O = Velmo, CN = Velmo Installer"
# A random positive serial of at most 16 bytes (the first hex digit below 8).
serial=$(sed -n 's/^serial=//p' "$work/cert")
[[ $serial =~ ^[0-7][0-9A-F]{0,31}$ && $serial =~ [1-9A-F] ]] || fail "serial $serial is not a positive 16-byte number"
openssl rsa -in "$PEM" -noout -check >/dev/null 2>&1 || fail "private key does not check"
[[ $(openssl rsa -in "$PEM" -noout -text 2>/dev/null | head -n1) == *"2048 bit"* ]] || fail "key is not 2048 bits"
[[ $(openssl x509 -in "$PEM" -noout -modulus) == "$(openssl rsa -in "$PEM" -noout -modulus 2>/dev/null)" ]] ||
    fail "certificate does not belong to the key"
openssl verify -CAfile "$PEM" "$PEM" >/dev/null || fail "certificate is not self-signed"
start=$(date -d "$(sed -n 's/^notBefore=//p' "$work/cert")" +%s)
end=$(date -d "$(sed -n 's/^notAfter=//p' "$work/cert")" +%s)
assert_eq 31536000 "$((end - start))" "validity in seconds"
assert_file_contains "$LOG" "Generate self-signed certificate for access to web interface to $PEM"
# The run goes on into the web flow.
assert_file_contains "$work/out" "Web interface is now started."

# Browsers check names and constraints.
openssl x509 -in "$PEM" -noout -ext subjectAltName,basicConstraints >"$work/ext"
assert_file_contains "$work/ext" "DNS:localhost"
assert_file_contains "$work/ext" "IP Address:127.0.0.1"
assert_file_contains "$work/ext" "CA:FALSE"

# A good existing file is used as it is; one that holds no usable key and certificate is made anew.
good=$(cat "$PEM")
run_web
assert_eq "$good" "$(cat "$PEM")" "existing file kept"
assert_file_not_contains "$LOG" "Generate self-signed certificate"
echo "not a certificate" >"$PEM"
run_web
assert_file_contains "$PEM" "BEGIN CERTIFICATE"
assert_file_contains "$LOG" "Generate self-signed certificate for access to web interface to $PEM"

# A certificate of the user's own, or no encryption: nothing is made.
rm -rf /root/.setwright
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/own.key" -out "$work/own.crt" -subj /CN=own -days 1 \
    2>/dev/null || fail "no certificate of the user's own"
cat "$work/own.key" "$work/own.crt" >"$work/own.pem"
run_web --ssl-cert "$work/own.pem"
run_web --without-ssl
assert_no_file /root/.setwright/setwright.pem
run_web --without-ssl --with-ssl
assert_file_exists "$PEM"
# A regenerated certificate has the same issuer, so it must not repeat the serial.
assert_ne "$serial" "$(openssl x509 -in "$PEM" -noout -serial | sed 's/^serial=//')" "serial of a regenerated certificate"

# A generation that fails (the directory is a file) ends the run with the error and leaves no file.
rm -rf /root/.setwright
echo x >/root/.setwright
rc=0
"$INSTALLER" --web-interface --disable-browser >"$work/out" 2>&1 </dev/null || rc=$?
assert_eq 1 "$rc" "exit code of a failed generation"
assert_file_contains "$work/out" "Unable to create the file $PEM"
assert_file_not_contains "$work/out" "Web interface is now started."
assert_eq x "$(cat /root/.setwright)" "the blocking file stays"
echo "web certificate ok"
