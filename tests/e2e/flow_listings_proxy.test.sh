#!/usr/bin/env bash
# The proxy of the command-line flow's downloads, from the options, the environment and the rc
# file: every request goes through it with its credentials, a wrong password is refused by the
# proxy, and no password is ever logged or shown.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
run() { flow_run "$@"; }

mkdir -p "$work/proxy"
python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root /srv/sample --proxy-auth bob:pw-hunter2 \
    --port-file "$work/proxy/port" --log "$work/proxy/log" >/dev/null 2>&1 &
wait_until 20 test -s "$work/proxy/port"
proxy_port=$(<"$work/proxy/port")
[[ ! -e $LOG ]] || : >"$LOG"
run 0 list --source "http://127.0.0.1:$proxy_port/files/products.inf3" --proxy-host 127.0.0.1 \
    --proxy-port "$proxy_port" --proxy-user bob --proxy-password pw-hunter2
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_eq "" "$(grep -v 'proxied=1' "$work/proxy/log")" "requests that bypassed the proxy"
assert_file_contains "$work/proxy/log" "GET /files/velmo.inf3 proxied=1"
# The environment's proxy of the downloads, when the options give none.
: >"$work/proxy/log"
http_proxy="http://bob:pw-hunter2@127.0.0.1:$proxy_port" run 0 list --source "http://127.0.0.1:$proxy_port/files/products.inf3"
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_eq "" "$(grep -v 'proxied=1' "$work/proxy/log")" "requests that bypassed the environment's proxy"
# The same from the rc file, whose proxy a wrong password makes the proxy refuse.
printf 'PROXY_HOST=127.0.0.1\nPROXY_PORT=%s\nPROXY_USER=bob\nPROXY_PASSWORD=wrong-hunter2\n' "$proxy_port" >/root/.setwrightrc
chmod 0600 /root/.setwrightrc
run 1 list --source "http://127.0.0.1:$proxy_port/files/products.inf3" --tries 1
assert_file_contains "$work/out" "407"
rm /root/.setwrightrc
for secret in pw-hunter2 wrong-hunter2; do
    assert_file_not_contains "$LOG" "$secret"
    assert_file_not_contains "$work/out" "$secret"
done
echo "flow listings proxy ok"
