#!/usr/bin/env bash
# SIGINT while a run is busy downloading: the download stops, the run logs that it received the
# termination signal, says that it stopped at the admin's request (a stop, not a failure), sends the
# notification, ends with code 1 and leaves the installer lock free. The interrupted file never
# reaches its final name.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export MAIL_STANDIN_DIR=/tmp/mail
install -m 0755 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/mail" /usr/bin/mail
readonly LOG=/var/log/velmo/install/setwright3.log
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly TARGET=/root/velmo-mirror
work=$(mktemp -d)
root=$work/root

put() {
    mkdir -p "$(dirname "$root/$1")"
    printf '%s' "$2" >"$root/$1"
}

put products.inf3 '<?xml version="1.0"?>
<vendors><vendor name="Velmo"><products>
  <product id="velmo" name="Velmo Panel" reference="velmo/product.inf3"/>
</products></vendor></vendors>'
put velmo/product.inf3 '<?xml version="1.0"?>
<product id="velmo">
  <keypackages><keypackage>velmo-core</keypackage></keypackages>
  <release id="VELMO_18" name="Velmo 18" version="18.0.1" upgrade_allowed_from="17.0">
    <build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" config="18.0/debian12.inf3"/>
  </release>
</product>'
put velmo/18.0/debian12.inf3 '<?xml version="1.0"?>
<build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" environment="" build_dir="dist"
       apt_repository="velmo">
  <component name="core" description="Core">
    <package name="slow" version="1.0" release="1" arch="amd64" file="slow.deb"
             md5="0123456789abcdef0123456789abcdef" buildtime="0" size="100000"/>
  </component>
</build>'
put debian/velmo/Packages.gz "package list"

# A source whose package files trickle in: the run is mid-download for as long as the test needs.
cat >"$work/slow_server.py" <<'PY'
import http.server, os, sys, time
root, port_file, started = sys.argv[1:4]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = os.path.join(root, self.path.split("/files/", 1)[-1])
        if self.path.endswith(".deb"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            open(started, "w").close()
            try:
                for _ in range(600):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
            return
        if not os.path.isfile(path):
            self.send_error(404)
            return
        body = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
PY
python3 "$work/slow_server.py" "$root" "$work/port" "$work/started" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"
source_url="http://127.0.0.1:$(<"$work/port")/files/products.inf3"

"$INSTALLER" --source "$source_url" --target "$TARGET" --notify-email ops@example.com \
    --select-release-id VELMO_18 --mirror-os debian12.inf3 >"$work/out" 2>"$work/err" </dev/null &
run_pid=$!
wait_until 60 test -e "$work/started"
assert_eq "$run_pid" "$("$LOCK_HOLDER" holder 0)" "lock holder while the run is busy"

kill -INT "$run_pid"
rc=0
wait "$run_pid" || rc=$?

assert_eq 1 "$rc" "exit code of the interrupted run"
assert_eq "" "$(head -n1 "$work/out")" "blank line before the status"
assert_eq "Stopped at your request (SIGINT)." "$(sed -n 2p "$work/out")" "status of the interrupted run"
assert_file_not_contains "$work/out" "ERROR"
assert_file_contains "$LOG" "Velmo Installer process has received termination signal and stopped working (signal number 2)."
assert_eq 1 "$(grep -c "Stopped at your request (SIGINT)." "$LOG")" "stop lines in the log"
assert_file_not_contains "$LOG" "Error: Interrupted by signal INT"
assert_file_not_contains "$LOG" "Exit with success"
assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after the interrupted run"
assert_no_file "$TARGET/velmo/18.0/dist/slow.deb"

# The notification carries the stop.
assert_eq "Failed to update the Panel at" "$(tr '\0' '\n' <"$MAIL_STANDIN_DIR/args" | sed -n 2p | cut -d' ' -f1-6)" \
    "subject of the notification"
assert_file_contains "$MAIL_STANDIN_DIR/body" "Stopped at your request (SIGINT)."
echo "sigint ok"
