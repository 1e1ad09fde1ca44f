#!/usr/bin/env bash
# Web mode's web-server child answers HTTP on port 8447, and HTTPS with the web interface's
# certificate: a path that no page claims is 404, files of the working directory are not served,
# no answer file is read for a page, TLS 1.2 offers only forward-secret AEAD suites, and the child
# ends with web mode.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly CLIENT=$SETWRIGHT_BUILD_DIR/test-programs/webui_client
work=$(mktemp -d)

# start_web [args...]: web mode until its back end answers; the child has listened before that.
start_web() {
    "$INSTALLER" --web-interface --disable-browser --source /srv/none/products.inf3 "$@" >"$work/out" 2>&1 </dev/null &
    WEB_PID=$!
    "$CLIENT" --wait ping >/dev/null || fail "web mode did not answer: $(cat "$work/out")"
}

stop_web() {
    "$CLIENT" --wait exit >/dev/null || fail "web mode did not take exit"
    wait "$WEB_PID" || fail "web mode ended with an error: $(cat "$work/out")"
}

# http_code <url> [curl args...]: the status code of a GET, 000 when nothing answers.
http_code() {
    local url=$1
    shift
    curl -s -o "$work/body" -w '%{http_code}' --max-time 20 "$@" "$url" || true
}

cd "$work"
echo "not for the browser" >"$work/planted.txt"

secret=abcdefghijklmnopqrst
WEB_SECRET=$secret start_web --without-ssl
port_listening 8447 || fail "nothing listens on 8447"
assert_eq 404 "$(http_code http://127.0.0.1:8447/no-such-page)" "unknown path"
assert_eq 404 "$(http_code http://127.0.0.1:8447/planted.txt)" "file of the working directory"
assert_file_not_contains "$work/body" "not for the browser"
assert_eq 000 "$(http_code https://127.0.0.1:8447/no-such-page -k)" "TLS to a plain listener"
# Logged in, a page takes its answer from the back end only: the query variable "unit" does not
# make the installer read an answer file.
echo '<setwright status="warning"><warning>answer-from-a-file</warning><products/></setwright>' >"$work/answer.xml"
assert_eq 303 "$(http_code "http://127.0.0.1:8447/?secret=$secret" -c "$work/jar")" "login with the secret"
assert_eq 200 "$(http_code "http://127.0.0.1:8447/summary.html?unit=$work/answer.xml" -b "$work/jar")" "page with unit"
assert_file_not_contains "$work/body" 'name="password"'
assert_file_contains "$work/body" '<h1>Install and Update Velmo</h1>'
assert_file_not_contains "$work/body" "answer-from-a-file"
stop_web
! port_listening 8447 || fail "the web server still listens after web mode ended"

# With the certificate the listener speaks TLS only.
start_web
assert_eq 404 "$(http_code https://127.0.0.1:8447/no-such-page -k)" "unknown path over TLS"
[[ $(http_code http://127.0.0.1:8447/no-such-page) != 404 ]] || fail "plain HTTP answered on the TLS listener"
# TLS 1.2 offers only suites with forward secrecy and AEAD; TLS 1.3 is there as well.
tls() { timeout 20 openssl s_client -connect 127.0.0.1:8447 "$@" </dev/null >"$work/tls" 2>&1; }
tls -tls1_3 || fail "TLS 1.3 refused: $(cat "$work/tls")"
# The suites are the intermediate list of Mozilla's recommendations, finite-field DHE among them.
for cipher in ECDHE-RSA-AES128-GCM-SHA256 ECDHE-RSA-AES256-GCM-SHA384 ECDHE-RSA-CHACHA20-POLY1305 DHE-RSA-AES128-GCM-SHA256; do
    tls -tls1_2 -cipher "$cipher" || fail "TLS 1.2 with $cipher refused: $(cat "$work/tls")"
done
for cipher in AES128-GCM-SHA256 AES256-SHA256 DHE-RSA-AES128-SHA256 ECDHE-RSA-AES128-SHA ECDHE-RSA-AES256-SHA384; do
    ! tls -tls1_2 -cipher "$cipher" || fail "TLS 1.2 accepted $cipher"
done
stop_web
! port_listening 8447 || fail "the web server still listens after web mode ended"
