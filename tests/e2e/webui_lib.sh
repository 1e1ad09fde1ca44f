# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Helpers of the web-mode end-to-end tests: web mode against the sample source, driven through its
# local socket by the test client. Sourcing it makes the sample source and the host repository,
# unless WEBUI_OWN_SOURCE=1 says that the script brings its own. Source it after lib.sh and
# sample_source.sh.

readonly CLIENT=$SETWRIGHT_BUILD_DIR/test-programs/webui_client
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOG=/var/log/velmo/install/setwright3.log
readonly SOCKET=/tmp/setwright_webui_socket
readonly SECRET=S3cret-hunter2
readonly GATE=/tmp/dpkg-gate
work=$(mktemp -d)

if [[ ${WEBUI_OWN_SOURCE:-0} != 1 ]]; then
    sample_source_make /srv/sample
    sample_host_repo
fi
readonly SRC=/srv/sample/products.inf3
cp /etc/apt/sources.list "$work/sources.list"

# start_web [--no-source] [NAME=VALUE...] [args...]: the installer in web mode in the background,
# with debug logging, on the sample source unless --no-source; NAME=VALUE go to its environment.
start_web() {
    local source=(--source "$SRC") environment=()
    if [[ ${1-} == --no-source ]]; then
        source=()
        shift
    fi
    while [[ ${1-} =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
        environment+=("$1")
        shift
    done
    [[ ! -e $LOG ]] || : >"$LOG"
    env "${environment[@]}" "$INSTALLER" --web-interface --disable-browser --without-ssl --debug "${source[@]}" "$@" \
        </dev/null >"$work/out" 2>"$work/err" &
    WEB_PID=$!
}
# The web server answers on its port.
serving() { port_listening 8447; }
# new_web_secret: a one-time secret of 20 letters, as web mode takes it from WEB_SECRET.
new_web_secret() { od -An -N20 -tu1 /dev/urandom | awk '{ for (i = 1; i <= NF; i++) printf "%c", 97 + $i % 26 }'; }

# set_root_password: a password for root that only this sandbox has, in $password, for the web
# login through the system's own PAM stack.
set_root_password() {
    [[ -e /etc/pam.d/common-auth || -e /etc/pam.d/system-auth ]] || fail "no PAM service file to log in through"
    password="Sandbox-only-$(new_web_secret)"
    echo "root:$password" | chpasswd || fail "could not set root's password in the sandbox"
}

# backend_up: web mode started by start_web has made its socket, or has ended (the request then
# fails with its own words). It makes the socket once it has started up, which a busy machine may
# take longer to reach than the client's own wait for a listener (a minute).
socket_or_gone() { [[ -S $SOCKET ]] || ! kill -0 "$WEB_PID" 2>/dev/null; }
backend_up() {
    [[ -z ${WEB_PID:-} || -S $SOCKET ]] || wait_until 600 socket_or_gone
}

# ask <command | request XML> [attribute=value...]: one request; the answer in $answer.
ask() {
    backend_up
    answer=$("$CLIENT" --wait "$@") || fail "request '$1' got no answer; stderr: $(tail -n 40 "$work/err")"
}
xpath() { xmllint --xpath "$1" - <<<"$answer" 2>/dev/null || true; }
status() { xpath 'string(/setwright/@status)'; }
expect_status() { [[ $(status) == "$1" ]] || fail "${2:-answer}: status '$(status)', expected '$1': $answer"; }

request() { echo "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request>$1</request>"; }
cmd() { echo "<command value=\"$1\"/>"; }

# stop_web [CODE]: exit, the installer ends with CODE (0: success; 1 when the session's last job
# failed), and leaves the system as found.
stop_web() {
    ask exit
    expect_status ok "exit"
    local rc=0
    wait "$WEB_PID" || rc=$?
    assert_eq "${1:-0}" "$rc" "exit code of web mode; stderr: $(tail -n 20 "$work/err")"
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "installer lock"
    assert_no_file "$SOCKET"
}

installed() {
    local expected
    expected=$(printf '%s\n' "$@")
    assert_eq "$expected" "$(dpkg-query -W -f '${db:Status-Abbrev}${Package} ${Version}\n' 'velmo*' 2>/dev/null |
        sed -n 's/^ii *//p' | sort)" "installed packages"
}

progress_status() { xpath 'string(/setwright/products/product[1]/progress/@status)'; }
# Polls get_progress until the job reports its final status.
job_done() {
    ask get_progress
    expect_status ok "get_progress"
    [[ $(progress_status) == completed || $(progress_status) == failed ]]
}

# choose_components <install XML of components>: from the releases list to the settings page.
choose_components() {
    ask get_releases_list session_id=browser-1
    expect_status ok "get_releases_list"
    assert_eq VELMO_18_5_0 "$(xpath 'string(//product[@id="velmo"]/releases/release[@version="18.5.0"]/@id)')" \
        "release of the list"
    assert_eq install "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@action)')" "action of the release"
    ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
    expect_status ok "product_selection"
    ask get_current_page
    assert_eq installation-types "$(xpath 'string(/setwright/page/@id)')" "page after a new product"
    ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
    expect_status ok "installation_type_selection"
    ask get_components_list
    expect_status ok "get_components_list"
    assert_eq install "$(xpath 'string(//product[@id="velmo"]/components//component[@id="web"]/@action)')" \
        "action of the web component"
    assert_eq 1 "$(xpath 'count(//product[@id="velmo"]/components//alternative_components[@name="mailers"])')" \
        "radio group of the mailers"
    ask "$(request "$(cmd component_selection)<products><product id=\"velmo\"><components>$1</components></product></products>")"
    expect_status ok "component_selection"
    ask get_pre_examine
    expect_status ok "get_pre_examine"
    assert_eq 1 "$(xpath 'count(/setwright/examine/warnings)')" "examination answer"
    ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
    expect_status ok "set_pre_examine"
}

settings() {
    local values=$1
    ask "$(request "$(cmd set_component_params)<products><product id=\"velmo\"><settings>$values</settings></product></products>")"
}

# start_job: from the releases list to the running installation of base and web.
start_job() {
    choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
    ask get_components_settings
    settings "<setting id=\"admin-password\" value=\"$SECRET\"/>"
    expect_status ok "settings of the job"
}
# fresh_job: a fresh web run from the releases list to the running installation of base and web.
fresh_job() {
    dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    start_web
    start_job
}

# tool_finished WHEN: a stop lets the package tool finish, so dpkg has nothing left half done and
# the job's packages are whole.
tool_finished() {
    audit_clean "$1"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
}

# after_cancelled_install: the cancelled job's packages are whole; they are removed for the next
# case, in which an installed release would be offered as an update, and so is the record of what
# the job still owed for them (the record and the patch of the release), which the next job would
# otherwise take first.
after_cancelled_install() {
    tool_finished "the cancel"
    dpkg -P velmo-web velmo-core velmo-common >/dev/null
    rm -f /root/.setwright/open-work
}

# wait_gone <seconds> <pid>: the process has ended and is reaped.
wait_gone() {
    local bound rc=0
    work_bound_start bound "$1"
    while kill -0 "$2" 2>/dev/null; do
        if work_bound_spent bound; then
            kill -KILL "$2" 2>/dev/null || true
            fail "process $2 did not end within $1 seconds; log: $(tail -n 30 "$LOG")"
        fi
        sleep 0.1
    done
    wait "$2" || rc=$?
    EXIT_STATUS=$rc
}

# The run ended by an interruption left the system as found: APT's sources, the lock, the socket
# and the port.
left_as_found() {
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after $1"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after $1"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "installer lock after $1"
    assert_no_file "$SOCKET"
    wait_until 10 bash -c '! ss -Hltn "sport = :8447" | grep -q .'
}

# process_tree <pid>: the process and every process below it.
process_tree() {
    local pids=("$1") i=0 child
    while ((i < ${#pids[@]})); do
        for child in $(pgrep -P "${pids[i]}"); do pids+=("$child"); done
        ((++i))
    done
    echo "${pids[@]}"
}
# freeze_tree <pid>: the process and all below it stopped, a child forked meanwhile too.
freeze_tree() {
    local before="" now
    now=$(process_tree "$1")
    while [[ $now != "$before" ]]; do
        # shellcheck disable=SC2086  # one pid per word
        kill -STOP $now 2>/dev/null || true
        before=$now
        now=$(process_tree "$1")
    done
}
# thaw_tree <pid>: what freeze_tree stopped goes on.
thaw_tree() {
    # shellcheck disable=SC2046  # one pid per word
    kill -CONT $(process_tree "$1") 2>/dev/null || true
}
# held_page_gets_outcome <pid> <what> [log copy]: web mode, stopped, waits for the page of the browser
# <pid>, held with freeze_tree, to have the run's outcome; the browser let go then ends well, and web
# mode ends. The log is copied once the browser has ended, before its verdict.
held_page_gets_outcome() {
    local pid=$1 what=$2 rc=0
    wait_until 300 grep -q "DEBUG: web_ui: waiting for the progress page to have the outcome" "$LOG"
    kill -0 "$WEB_PID" 2>/dev/null || fail "web mode ended before $what had the outcome; log: $(tail -n 30 "$LOG")"
    thaw_tree "$pid"
    wait "$pid" || rc=$?
    [[ -z ${3:-} ]] || cp "$LOG" "$3" 2>/dev/null || true
    assert_eq 0 "$rc" "browser: $what; web-mode stderr: $(tail -n 20 "$work/err")"
    wait_gone 300 "$WEB_PID"
}

# The web-server child that web mode started last.
web_server_pid() { sed -n 's/.*DEBUG: web server PID: \([0-9][0-9]*\).*/\1/p' "$LOG" | tail -n 1; }
# new_web_server <pid>: another child than the one given listens on the port.
new_web_server() {
    local pid
    pid=$(web_server_pid)
    [[ -n $pid && $pid != "$1" ]] && serving
}
