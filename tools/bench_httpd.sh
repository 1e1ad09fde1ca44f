#!/usr/bin/env bash
# Load benchmark of the web interface's HTTP server with wrk, against nginx (one worker) and
# lighttpd serving the same bytes on this machine in the same run: requests per second and
# p50/p99 latency for a small and a 160 KB resource over HTTP with keep-alive and over HTTPS;
# then the memory per idle connection, the most connections held, and, each against the unloaded
# figure of the same run: an active client's rate while 1,000 idle connections are held, a
# logged-in client's median, p99 and rate on a static file and a gated page while one and four
# clients post bad logins (from a fixed address or a new one each post), real clients while 4,096
# connections drip their request heads, and the idle server's CPU with 100 unfinished heads.
# Crowd loads from many 127.0.0.0/8 source addresses (tools/crowd_load.py): a new client's rate
# and first-page times beside each server's peak memory, and the owner's way in through the
# one-time login address while a rotating crowd posts bad logins. Memory after crowds: the same
# slow-reader crowd several rounds in a row (SETWRIGHT_BENCH_ROUNDS, 5), each server's RSS at the
# peak of each round and once its connections are gone; and body crowds (SETWRIGHT_BENCH_BODY_ROUNDS
# rounds, 3), the server's RSS 10 s after each round against its start and its body budget. HTTPS rates from one address: a lone
# client (and eight) making a new connection with its handshake for every request (the median of
# rounds taken in turn, SETWRIGHT_BENCH_RATE_ROUNDS, 5), and 32
# connections kept alive, with wrk's connect errors, every server offering TLS 1.2 and 1.3 (and a lone
# client's rate under TLS 1.2 alone). Thin crowds, each network used once (a /24 each, or an IPv6
# /48 each of a /32 routed to the loopback for the run): idle, silent, held ClientHellos, dripping
# bodies and slow readers with 60 KB heads, the owner's kept-alive and fresh requests served and
# failed beside each and the server's CPU (SETWRIGHT_BENCH_THIN_SIZE connections, 4,000, for
# SETWRIGHT_BENCH_THIN_SECONDS, 20); a ClientHello-and-reset flood from the owner's /24 (from
# SETWRIGHT_BENCH_FLOOD_PROCESSES processes, 6) with the accept queue watched; and keep-alive
# HTTPS rates with 1, 8 and 32 connections. Heads and bodies: the clients beside unfinished heads
# over TLS and plain, slow readers, heads over the limit, forged cookies and a descriptor limit cut
# to 1,200; the owner's forms on new connections beside dripping bodies; and the login page's three
# connections beside a trickling kept-alive crowd. SETWRIGHT_BENCH_PART=crowd, memory, bodies,
# rates, thin (with the flood and the keep-alive rates), flood, served (the clients beside crowds),
# hellos (those beside the held ClientHello crowds alone), line (those beside held hellos and a
# plain crowd, silent or with heads never whole, that fills the rest of the line), owner24 (the
# held ClientHello crowds on the owner's own ground, SETWRIGHT_BENCH_REPEAT rounds, 3, of
# SETWRIGHT_BENCH_SERVED_SECONDS, 40) or heads runs only that part.
# Writes only into build-bench and a private temporary directory (and, for the IPv6 crowds, a
# local route of fd00:1::/32 on the loopback, taken away at exit); every server it starts is
# stopped by its process id at exit.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" --bench

# SETWRIGHT_BENCH_SERVER names a server built elsewhere; else a Release build is made here.
server_bin=${SETWRIGHT_BENCH_SERVER:-$root/build-bench/bench/httpd_bench_server}
if [ -z "${SETWRIGHT_BENCH_SERVER:-}" ]; then
    cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSETWRIGHT_BENCH=ON -DSETWRIGHT_SANITIZE=OFF -DSETWRIGHT_TESTS=OFF >/dev/null
    ninja -C "$root/build-bench" httpd_bench_server >/dev/null
fi

duration=${SETWRIGHT_BENCH_SECONDS:-5}
conns=${SETWRIGHT_BENCH_CONNECTIONS:-32}
work=$(mktemp -d "${TMPDIR:-/tmp}/setwright-httpd-bench.XXXXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf -- "$work"
}
trap cleanup EXIT

# Loads run in the background with their standard output on a pipe that the script reads and
# their standard input on one that it holds open (closing it tells a load to stop). Unlike a
# coproc's, whose variables bash unsets as soon as the process has ended, these stay set until
# stop_load, so a row whose load ran out before its measure still reports.
# start_load <name> <command...>: sets <name>_out, <name>_in and <name>_pid.
start_load() {
    local _load=$1 _load_in _load_out
    shift
    rm -f "$work/$_load.out" "$work/$_load.in"
    mkfifo "$work/$_load.out" "$work/$_load.in"
    "$@" <"$work/$_load.in" >"$work/$_load.out" &
    printf -v "${_load}_pid" %s "$!"
    pids+=("$!")
    # Read and write, so that opening it waits for nobody.
    exec {_load_in}<>"$work/$_load.in" {_load_out}<"$work/$_load.out"
    printf -v "${_load}_in" %s "$_load_in"
    printf -v "${_load}_out" %s "$_load_out"
}
# stop_load <name> [variable]: closes the load's input, puts the last line it printed (or "?")
# into the variable, waits for it and closes its output.
stop_load() {
    # Names of their own, so that the caller's variable is not hidden.
    local _load=$1 _load_in _load_out _load_pid _load_last=?
    _load_in=${_load}_in _load_out=${_load}_out _load_pid=${_load}_pid
    _load_in=${!_load_in} _load_out=${!_load_out} _load_pid=${!_load_pid}
    eval "exec $_load_in>&-"
    read -r _load_last <&"$_load_out" || _load_last=?
    wait "$_load_pid" 2>/dev/null || true
    eval "exec $_load_out<&-"
    rm -f "$work/$_load.out" "$work/$_load.in"
    [ -z "${2:-}" ] || printf -v "$2" %s "$_load_last"
}

# a/b to two places, 0 when b is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
# Waits until the server on port $1 holds none of the load's connections: the next measure then
# starts from an idle server. Gives up after 60 s with a warning.
wait_connections_dropped() {
    for _ in $(seq 600); do
        [ -z "$(ss -Htn state established state close-wait "( sport = :$1 )")" ] && return 0
        python3 -c 'import time; time.sleep(0.1)'
    done
    echo "bench: connections to port $1 still open after 60 s" >&2
}
# free_ports <n>: n distinct ports free now, below the ephemeral range: there, the crowds' (and
# other runs') outgoing connections would take one between its choice and the server's bind.
free_ports() {
    python3 - "$1" <<'PY'
import random, socket, sys
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
held = []
while len(held) < int(sys.argv[1]):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", random.randrange(10000, low)))
        held.append(s)
    except OSError:
        s.close()
print(*(s.getsockname()[1] for s in held))
PY
}
free_port() { free_ports 1; }
wait_port() {
    for _ in $(seq 200); do
        python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$1),0.2)" 2>/dev/null && return 0
        python3 -c 'import time; time.sleep(0.05)'
    done
    echo "bench: nothing listens on port $1" >&2
    exit 1
}

mkdir -p "$work/www" "$work/nginx" "$work/lighttpd"
# nginx's workers run as nobody: the served files must be readable by all.
chmod 0755 "$work" "$work/www"
head -c 4096 /dev/urandom | base64 -w 76 | head -c 4096 >"$work/www/small.css"
head -c 163840 /dev/urandom >"$work/www/large.bin"
# What the logged-in owner asks the others for.
printf ok >"$work/www/gated.html"
# The web interface's script, which the server has built in, for the slow readers of the others.
mkdir -p "$work/www/js"
chmod 0755 "$work/www/js"
cp /usr/share/javascript/prototype/prototype.js "$work/www/js/prototype.js"
chmod 0644 "$work/www/js/prototype.js"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout "$work/cert.pem" \
    -out "$work/crt.pem" 2>/dev/null
cat "$work/crt.pem" >>"$work/cert.pem"

declare -A http https https12
for server in shttpd nginx lighttpd; do
    http[$server]=$(free_port)
    https[$server]=$(free_port)
done
# A second HTTPS port of this server and nginx that speaks TLS 1.2 only: the handshake rates of
# both protocols, each server doing the same work.
https12[shttpd]=$(free_port)
https12[nginx]=$(free_port)

secret=$(head -c 15 /dev/urandom | base64 | tr -dc a-z | head -c 20)
WEB_SECRET=$secret "$server_bin" "${http[shttpd]}" "${https[shttpd]}" "$work/cert.pem" \
    "$work/www/small.css" "$work/www/large.bin" >"$work/shttpd.log" 2>&1 &
shttpd_pid=$!
pids+=("$shttpd_pid")
BENCH_SSL_PROTOCOLS=TLSv1.2 WEB_SECRET=$secret "$server_bin" "$(free_port)" "${https12[shttpd]}" "$work/cert.pem" \
    "$work/www/small.css" "$work/www/large.bin" >"$work/shttpd12.log" 2>&1 &
pids+=("$!")

cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx;
    proxy_temp_path $work/nginx;
    fastcgi_temp_path $work/nginx;
    uwsgi_temp_path $work/nginx;
    scgi_temp_path $work/nginx;
    keepalive_requests 1000000;
    # Heads as large as this server takes (64 KiB): the default 4 x 8k refuses the 60 KB heads.
    large_client_header_buffers 4 64k;
    types { text/css css; application/octet-stream bin; application/javascript js; }
    server {
        listen 127.0.0.1:${http[nginx]};
        listen 127.0.0.1:${https[nginx]} ssl;
        # The IPv6 crowds' way in (this server listens on both).
        listen [::1]:${http[nginx]};
        listen [::1]:${https[nginx]} ssl;
        # The protocols this server offers (nginx's own default stops at TLS 1.2, whose resumed
        # handshake needs no key exchange: a handshake rate would compare unlike work).
        ssl_protocols TLSv1.2 TLSv1.3;
        ssl_certificate $work/cert.pem;
        ssl_certificate_key $work/cert.pem;
        root $work/www;
        # The form page: the body is read (and dropped) and answered.
        location = /form.html {
            client_max_body_size 2m;
            return 200 ok;
        }
    }
    server {
        listen 127.0.0.1:${https12[nginx]} ssl;
        ssl_protocols TLSv1.2;
        ssl_certificate $work/cert.pem;
        ssl_certificate_key $work/cert.pem;
        root $work/www;
    }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
nginx_pid=$!
pids+=("$nginx_pid")

cat >"$work/lighttpd/lighttpd.conf" <<CONF
server.document-root = "$work/www"
server.port = ${http[lighttpd]}
server.bind = "127.0.0.1"
server.errorlog = "$work/lighttpd/error.log"
server.max-keep-alive-requests = 1000000
server.modules += ("mod_openssl")
mimetype.assign = (".css" => "text/css", ".bin" => "application/octet-stream", ".js" => "application/javascript")
\$SERVER["socket"] == "127.0.0.1:${https[lighttpd]}" {
    ssl.engine = "enable"
    ssl.pemfile = "$work/cert.pem"
}
CONF
lighttpd -D -f "$work/lighttpd/lighttpd.conf" &
lighttpd_pid=$!
pids+=("$lighttpd_pid")

for server in shttpd nginx lighttpd; do
    wait_port "${http[$server]}"
    wait_port "${https[$server]}"
done
for server in shttpd nginx; do wait_port "${https12[$server]}"; done
# Every server must answer each resource whole, or its figures measure error pages.
for server in shttpd nginx lighttpd; do
    for res in small.css large.bin; do
        for url in "http://127.0.0.1:${http[$server]}/$res" "https://127.0.0.1:${https[$server]}/$res"; do
            got=$(curl -sk -o /dev/null -w '%{http_code} %{size_download}' "$url")
            [ "$got" = "200 $(stat -c %s "$work/www/$res")" ] || { echo "bench: $server answered $url with $got" >&2; exit 1; }
        done
    done
done
# HTTPS figures compare like with like only where every server speaks the same protocol.
tls_version() { curl -skv -o /dev/null "https://127.0.0.1:$1/small.css" 2>&1 | sed -n 's/^\* SSL connection using \(TLSv[0-9.]*\).*/\1/p'; }
for server in shttpd nginx lighttpd; do
    got=$(tls_version "${https[$server]}")
    [ "$got" = TLSv1.3 ] || { echo "bench: $server spoke ${got:-no TLS} on its HTTPS port, not TLSv1.3" >&2; exit 1; }
done
for server in shttpd nginx; do
    got=$(tls_version "${https12[$server]}")
    [ "$got" = TLSv1.2 ] || { echo "bench: $server spoke ${got:-no TLS} on its TLS 1.2 port" >&2; exit 1; }
done

# "rps p50 p99 connect-errors" (latencies in ms) of one wrk run; further arguments go to wrk.
measure() {
    wrk -t1 -c"$conns" -d"${duration}s" --latency --timeout 10s "${@:2}" "$1" | awk '
        function ms(v) {
            if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v
        }
        /^ +50%/ { p50 = ms($2) } /^ +99%/ { p99 = ms($2) } /^Requests\/sec:/ { rps = $2 }
        /Socket errors:/ { errors = $4 + 0 }
        END { printf "%.0f %.3f %.3f %d\n", rps, p50, p99, errors }'
}

# Crowd loads. Each row: a new client (4 threads from 127.0.0.1, a new connection for every page,
# tried again at once when refused or cut) alone, then while the load runs; its pages per second,
# p99 and slowest first page (a refused attempt counts in the time), the attempts that failed, and
# the server's peak RSS during the load (nginx: its one worker).
crowd_py=$root/tools/crowd_load.py
crowd_seconds=${SETWRIGHT_BENCH_CROWD_SECONDS:-10}
server_pid() {
    case $1 in
    shttpd) echo "$shttpd_pid" ;;
    nginx) cut -d' ' -f1 "/proc/$nginx_pid/task/$nginx_pid/children" ;;
    lighttpd) echo "$lighttpd_pid" ;;
    esac
}
# Largest VmRSS (KB) of process $1 until the file $2.stop appears; written to $2.
sample_rss() {
    local max=0 v
    while [ ! -e "$2.stop" ]; do
        v=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0)
        [ "${v:-0}" -gt "$max" ] && max=$v
        sleep 0.2
    done
    echo "$max" >"$2"
}
# crowd_row <name> <servers> <probe tls|plain> <load port tls|plain> <load mode> [load arguments...]:
# one row per server; the load's arguments follow its port (see tools/crowd_load.py).
crowd_row() {
    local name=$1 servers=$2 kind=$3 lkind=$4 mode=$5 server pport lport opened again spid
    shift 5
    for server in $servers; do
        pport=$([ "$kind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        lport=$([ "$lkind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        spid=$(server_pid "$server")
        local rss0 alone loaded
        rss0=$(awk '/^VmRSS:/ { print $2 }' "/proc/$spid/status")
        alone=$(python3 "$crowd_py" probe "$pport" "$kind" 127.0.0.1 4 "$crowd_seconds")
        start_load LOAD python3 "$crowd_py" "$mode" "$lport" "$@"
        read -r opened <&"$LOAD_out" || opened=0
        sleep 2
        rm -f "$work/rss.stop"
        sample_rss "$spid" "$work/rss" &
        local sampler=$!
        loaded=$(python3 "$crowd_py" probe "$pport" "$kind" 127.0.0.1 4 "$crowd_seconds")
        touch "$work/rss.stop"
        wait "$sampler" || true
        stop_load LOAD again
        wait_connections_dropped "$lport"
        # What the server keeps once the crowd has gone.
        local rss_after
        rss_after=$(awk '/^VmRSS:/ { print $2 }' "/proc/$spid/status")
        read -r a_rps _ a_p99 a_max a_fail <<<"$alone"
        read -r l_rps _ l_p99 l_max l_fail <<<"$loaded"
        printf '%-26s %-9s %7s %7s %7s %7s %8s %6s %6sx %6s %7s %6s %9s\n' "$name" "$server" "$a_rps" "$a_p99" \
            "$l_rps" "$l_p99" "$l_max" "$l_fail" "$(ratio "$l_rps" "$a_rps")" "$((rss0 / 1024))" \
            "$(($(cat "$work/rss") / 1024))" "$((rss_after / 1024))" "$opened/$again"
    done
}
crowd_loads() {
    ulimit -n 65536 2>/dev/null || true
    local user
    user=$(id -un)
    echo "crowd loads, a new client's first page each time ($crowd_seconds s each; times in ms; RSS in MB):"
    printf '%-26s %-9s %7s %7s %7s %7s %8s %6s %7s %6s %7s %6s %9s\n' load server "alone/s" p99 "load/s" p99 slowest \
        failed rate "RSS" peak after "open/again"
    # The load runs until the measure ends and closes its standard input.
    local hold=$((crowd_seconds + 60))
    crowd_row "16x8 silent TLS" "shttpd nginx lighttpd" tls tls silent 16 8 127.1 "$hold"
    crowd_row "32x128 slow readers" "shttpd nginx lighttpd" plain plain slowread 32 128 127.2 "$hold" \
        /js/prototype.js 1024 20
    crowd_row "200 silent, own addr" "shttpd nginx lighttpd" plain plain silent 1 200 127.0 "$hold"
    crowd_row "200 silent TLS, own addr" "shttpd nginx lighttpd" tls tls silent 1 200 127.0 "$hold"
    echo "(goal: p99 under 1000 ms and rate >= 0.80x alone under every load, memory bounded and given back after)"

    # Bad logins from a new address each post, on a server without a secret of its own: the time
    # until it writes the one-time login address, and the owner's time from there to a page behind
    # the gate.
    local ohttp ohttps opid posters_pid owner_out posted
    ohttp=$(free_port)
    ohttps=$(free_port)
    BENCH_ONE_TIME_FILE="$work/one-time-login" "$server_bin" "$ohttp" "$ohttps" "$work/cert.pem" \
        "$work/www/small.css" "$work/www/large.bin" >"$work/otl.log" 2>&1 &
    opid=$!
    pids+=("$opid")
    wait_port "$ohttp"
    python3 "$crowd_py" posters "$ohttp" 16 40 "$user" >"$work/posters.out" &
    posters_pid=$!
    owner_out=$(python3 "$crowd_py" owner "$work/one-time-login" "$ohttp" 60)
    wait "$posters_pid" || true
    read -r posted answered refused <"$work/posters.out"
    read -r owner_took printed_after <<<"$owner_out"
    echo "16 login posters, a new address each post: $posted posted, $answered answered, $refused refused;" \
        "one-time address printed after $printed_after s; owner logged in $owner_took s after it (goal under 5 s);" \
        "server peak RSS $(($(awk '/^VmHWM:/ { print $2 }' "/proc/$opid/status") / 1024)) MB"
    kill "$opid" 2>/dev/null || true
}

# Rounds of the same slow-reader crowd, one after the other: each server's RSS before, at the peak
# of each round and once the round's connections are gone. What a crowd took must be given back,
# so that the rounds do not leave the server bigger each time.
memory_rounds() {
    ulimit -n 65536 2>/dev/null || true
    local rounds=${SETWRIGHT_BENCH_ROUNDS:-5} server spid opened again line first_after last_after r after
    echo "memory after crowds: $rounds rounds of 32x128 slow readers of /js/prototype.js (1 KB each 20 s)," \
        "$crowd_seconds s each (RSS in MB: peak/after each round):"
    for server in shttpd nginx; do
        spid=$(server_pid "$server")
        line=$(printf '%-9s start %5s |' "$server" "$(($(awk '/^VmRSS:/ { print $2 }' "/proc/$spid/status") / 1024))")
        first_after=0
        for r in $(seq "$rounds"); do
            start_load LOAD python3 "$crowd_py" slowread "${http[$server]}" 32 128 127.2 $((crowd_seconds + 60)) \
                /js/prototype.js 1024 20
            read -r opened <&"$LOAD_out" || opened=0
            rm -f "$work/rss.stop"
            sample_rss "$spid" "$work/rss" &
            local sampler=$!
            python3 -c "import time; time.sleep($crowd_seconds)"
            touch "$work/rss.stop"
            wait "$sampler" || true
            stop_load LOAD again
            wait_connections_dropped "${http[$server]}"
            after=$(awk '/^VmRSS:/ { print $2 }' "/proc/$spid/status")
            [ "$r" = 1 ] && first_after=$after
            last_after=$after
            line+=$(printf ' %5s/%-5s' "$(($(cat "$work/rss") / 1024))" "$((after / 1024))")
        done
        echo "$line | last round over first $(ratio "$last_after" "$first_after")x ($opened opened)"
    done
    echo "(goal: no growth round over round: the last round's RSS after at most the first's, near nginx's)"
}

# Rounds of body crowds, each kind several times in a row: the server's RSS before, at the peak of
# each round and 10 s after the round's crowd has gone, against the most it may keep then: its RSS
# at the start, the 32 MiB that request bodies may hold together, and 32 MB.
body_rounds() {
    ulimit -n 65536 2>/dev/null || true
    local rounds=${SETWRIGHT_BENCH_BODY_ROUNDS:-3} r row name crowd body opened again after start goal line worst=0
    start=$(($(awk '/^VmRSS:/ { print $2 }' "/proc/$shttpd_pid/status") / 1024))
    goal=$((start + 32 + 32))
    echo "body crowds: $rounds rounds of each, $crowd_seconds s each, posting to a form page (RSS in MB:" \
        "peak/10 s after each round; start $start, goal after <= $goal):"
    for row in "64x32 bodies of 64 KiB|64 32 127.3|65536 8192 0.2" \
        "8x40 bodies trickling 200 KB|8 40 127.4|200000 10 0.02" "16x16 bodies of 1 MiB|16 16 127.5|1048576 65536 0.1"; do
        IFS='|' read -r name crowd body <<<"$row"
        line=$(printf '%-30s |' "$name")
        for r in $(seq "$rounds"); do
            # shellcheck disable=SC2086 # the crowd's and the body's words are separate arguments
            start_load LOAD python3 "$crowd_py" bodies "${http[shttpd]}" $crowd "$crowd_seconds" /form.html $body
            read -r opened <&"$LOAD_out" || opened=0
            rm -f "$work/rss.stop"
            sample_rss "$shttpd_pid" "$work/rss" &
            local sampler=$!
            # The crowd ends by itself after its seconds, closing its connections.
            read -r again <&"$LOAD_out" || again=?
            local ended
            ended=$(date +%s.%N)
            stop_load LOAD
            wait_connections_dropped "${http[shttpd]}"
            python3 -c "import time; time.sleep(max(0, $ended + 10 - time.time()))"
            touch "$work/rss.stop"
            wait "$sampler" || true
            after=$(($(awk '/^VmRSS:/ { print $2 }' "/proc/$shttpd_pid/status") / 1024))
            [ "$after" -gt "$worst" ] && worst=$after
            line+=$(printf ' %5s/%-5s' "$(($(cat "$work/rss") / 1024))" "$after")
        done
        echo "$line ($opened opened, $again again)"
    done
    echo "(goal: 10 s after every round RSS <= $goal MB; the worst was $worst MB:" \
        "$([ "$worst" -le "$goal" ] && echo met || echo NOT met))"
}

# HTTPS rates from this one address, each server in turn: a lone client (and eight) making a new
# connection, with its handshake, for every request, and 32 connections kept alive; with the
# connections wrk could not make. TLS 1.3 unless the row says otherwise (wrk resumes its session
# on each new connection).
# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# Rounds of the new-connection rows, and the seconds of each measure in them.
rate_rounds=${SETWRIGHT_BENCH_RATE_ROUNDS:-5}
rate_round_seconds=${SETWRIGHT_BENCH_RATE_ROUND_SECONDS:-2}
rate_table() {
    local res scheme server port rows row name n extra ports servers
    printf '%-28s %-9s %10s %9s %9s %8s %8s\n' case server "req/s" "p99 ms" "conn err" "x nginx" "p99 x"
    rows=("new conn, 1 client|small.css|1|close|https" "new conn, 8 clients|small.css|8|close|https"
        "new conn, 32 clients|small.css|32|close|https" "new conn, 1 client, TLS1.2|small.css|1|close|https12" "32 conns small.css|small.css|32||https"
        "32 conns large.bin|large.bin|32||https")
    for row in "${rows[@]}"; do
        IFS='|' read -r name res n extra ports <<<"$row"
        servers="shttpd nginx lighttpd"
        [ "$ports" = https12 ] && servers="shttpd nginx"
        declare -A rps=() p99=() errors=() all_rps=() all_p99=() all_errors=()
        # A new connection per request is bound by the CPU, and a busy machine moves it by half
        # from one measure to the next: such rows take turns between the servers, round after
        # round, and give each server's median.
        local rounds=1 round r_rps r_p99 r_err
        [ -n "$extra" ] && rounds=$rate_rounds
        for ((round = 0; round < rounds; round++)); do
            for server in $servers; do
                declare -n port_of=$ports
                if [ -n "$extra" ]; then
                    read -r r_rps _ r_p99 r_err < <(conns=$n duration=$rate_round_seconds measure \
                        "https://127.0.0.1:${port_of[$server]}/$res" -H "Connection: close")
                else
                    read -r r_rps _ r_p99 r_err < <(conns=$n measure "https://127.0.0.1:${port_of[$server]}/$res")
                fi
                unset -n port_of
                all_rps[$server]+=" $r_rps" all_p99[$server]+=" $r_p99"
                all_errors[$server]=$((${all_errors[$server]:-0} + r_err))
            done
        done
        for server in $servers; do
            rps[$server]=$(median ${all_rps[$server]})
            p99[$server]=$(median ${all_p99[$server]})
            errors[$server]=${all_errors[$server]}
        done
        for server in $servers; do
            printf '%-28s %-9s %10s %9s %9s %8s %8s\n' "$name" "$server" "${rps[$server]}" "${p99[$server]}" \
                "${errors[$server]}" "$(ratio "${rps[$server]}" "${rps[nginx]}")" \
                "$(ratio "${p99[$server]}" "${p99[nginx]}")"
        done
    done
    echo "(goal: a lone client's new-connection rate >= nginx's (1.00x); 32 connections without a connect error)"
    printf '%-9s %-6s %-9s %10s %9s %9s %8s %8s\n' case scheme server "req/s" "p50 ms" "p99 ms" "x nginx" "p99 x"
    for res in small.css large.bin; do
        for scheme in http https; do
            declare -A rps=() p50=() p99=()
            for server in shttpd nginx lighttpd; do
                port=$([ $scheme = http ] && echo "${http[$server]}" || echo "${https[$server]}")
                read -r rps[$server] p50[$server] p99[$server] _ < <(measure "$scheme://127.0.0.1:$port/$res")
            done
            for server in shttpd nginx lighttpd; do
                printf '%-9s %-6s %-9s %10s %9s %9s %8s %8s\n' "$res" "$scheme" "$server" "${rps[$server]}" \
                    "${p50[$server]}" "${p99[$server]}" "$(ratio "${rps[$server]}" "${rps[nginx]}")" \
                    "$(ratio "${p99[$server]}" "${p99[nginx]}")"
            done
        done
    done
}

# Thin crowds: each network used once (a /24 each, or an IPv6 /48 each of a /32 routed to the
# loopback for the run), beside the owner from 127.0.0.1, logged in by the one-time secret, with
# a kept-alive connection and fresh ones (tools/crowd_load.py owner_served); each server in turn,
# with its CPU over the owner's run.
thin_seconds=${SETWRIGHT_BENCH_THIN_SECONDS:-20}
thin_size=${SETWRIGHT_BENCH_THIN_SIZE:-4000}
thin_v6=
thin_setup() {
    [ -n "$thin_v6" ] && return 0
    # The /32 is local on the loopback only; taken away at exit when this run added it.
    if ! ip -6 route show table local | grep -q '^local fd00:1::/32'; then
        ip -6 route add local fd00:1::/32 dev lo && thin_v6=added || thin_v6=none
    else
        thin_v6=present
    fi
}
thin_cleanup() { [ "$thin_v6" = added ] && ip -6 route del local fd00:1::/32 dev lo 2>/dev/null || true; }
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# cpu_percent <ticks> <ms>: the share of one CPU that the ticks of cpu_of make over ms milliseconds.
cpu_percent() {
    awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v ms="$2" 'BEGIN { printf "%.0f", t / hz / (ms / 1000) * 100 }'
}
# The owner logged in once, by the one-time secret: every row after uses its session (a server
# without sessions, nginx, serves the same pages alike).
owner_cookie=
owner_login() {
    [ -n "$owner_cookie" ] && return 0
    owner_cookie=$(login_cookie "${http[shttpd]}" "$secret")
    [ -n "$owner_cookie" ] || { echo "bench: the owner could not log in" >&2; exit 1; }
}
# login_cookie <port> <secret>: the session cookie the server on the port sets for its one-time secret.
login_cookie() {
    curl -s -D - -o /dev/null "http://127.0.0.1:$1/gated.html?secret=$2" |
        sed -n 's/^Set-Cookie: \([^;]*\).*/\1/p' | tr -d '\r'
}
# thin_row <name> <tls|plain owner> <owner's form bytes, or 0> <tls|plain load> <mode> <base>
# [load arguments after SECONDS...]
thin_row() {
    local name=$1 kind=$2 form=$3 lkind=$4 mode=$5 base=$6 server pport lport spid opened again before after served
    local began took_ms
    shift 6
    for server in shttpd nginx; do
        pport=$([ "$kind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        lport=$([ "$lkind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        spid=$(server_pid "$server")
        # CPU from the load's start: a server that takes the crowd in faster than it answers it
        # works on after the crowd is open, one that does not keeps it waiting in its backlog,
        # and the same work falls before or after that point.
        before=$(cpu_of "$spid")
        began=$(date +%s%N)
        start_load LOAD python3 "$crowd_py" "$mode" "$lport" "$thin_size" 1 "$base" $((thin_seconds + 60)) "$@"
        read -r opened <&"$LOAD_out" || opened=0
        served=$(python3 "$crowd_py" owner_served "$pport" "$kind" "$thin_seconds" "$owner_cookie" "$form")
        after=$(cpu_of "$spid")
        took_ms=$((($(date +%s%N) - began) / 1000000))
        stop_load LOAD again
        wait_connections_dropped "$lport"
        read -r k_ok k_fail f_ok f_fail f_p50 <<<"$served"
        printf '%-34s %-7s %9s %8s %8s %8s %8s %8s %6s\n' "$name" "$server" "$opened/$again" "$k_ok" "$k_fail" \
            "$f_ok" "$f_fail" "$f_p50" "$(cpu_percent $((after - before)) "$took_ms")"
    done
}
thin_crowds() {
    ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
    thin_setup
    owner_login
    echo "thin crowds, $thin_size connections each from a network of its own, the owner beside them for $thin_seconds s:"
    printf '%-34s %-7s %9s %8s %8s %8s %8s %8s %6s\n' shape server open/again "kept ok" failed "fresh ok" failed \
        "p50 ms" "CPU %"
    thin_row "idle kept-alive, /24s" plain 0 plain idle thin4
    [ "$thin_v6" != none ] && thin_row "idle kept-alive, IPv6 /48s" plain 0 plain idle thin6
    thin_row "silent, /24s" plain 0 plain silent thin4
    thin_row "held ClientHello, /24s" tls 0 tls hello thin4
    [ "$thin_v6" != none ] && thin_row "held ClientHello, IPv6 /48s" tls 0 tls hello thin6
    # The owner's fresh connections post forms of 200 KB here.
    thin_row "dripping bodies, /24s; owner forms" plain 204800 plain bodies thin4 /form.html 1048576 4200 9
    thin_row "slow readers, 60 KB heads, /24s" plain 0 plain slowread thin4 /js/prototype.js 1024 20 60000
    echo "(goal: the owner served wherever nginx serves it; CPU under the held ClientHellos within 2x nginx's)"
}
# A flood of ClientHellos each reset at once, from several processes in the owner's own /24: the
# owner's requests beside it, the server's CPU, and the listener's accept queue (ss's Recv-Q,
# sampled every 0.1 s): its deepest and the share of samples within a sixteenth of its size.
reset_flood() {
    local processes=${SETWRIGHT_BENCH_FLOOD_PROCESSES:-6} server port spid before after served sent k_ok k_fail f_ok f_fail f_p50
    owner_login
    printf '%-34s %-7s %9s %8s %8s %8s %8s %8s %6s %14s\n' shape server flood "kept ok" failed "fresh ok" failed \
        "p50 ms" "CPU %" "queue max/full"
    for server in shttpd nginx; do
        port=${https[$server]}
        spid=$(server_pid "$server")
        start_load LOAD python3 "$crowd_py" resets "$port" "$processes" $((thin_seconds + 60))
        read -r _ <&"$LOAD_out" || true
        rm -f "$work/queue.stop"
        (
            max=0 size=0 full=0 all=0
            while [ ! -e "$work/queue.stop" ]; do
                read -r q size < <(ss -Hltn "sport = :$port" | awk '{ if ($2 > q) q = $2; s = $3 } END { print q + 0, s + 0 }')
                [ "$q" -gt "$max" ] && max=$q
                [ "$size" -gt 0 ] && [ $((q * 16)) -ge $((size * 15)) ] && full=$((full + 1))
                all=$((all + 1))
                sleep 0.1
            done
            echo "$max/$size $((full * 100 / (all > 0 ? all : 1)))%" >"$work/queue"
        ) &
        local sampler=$!
        before=$(cpu_of "$spid")
        served=$(python3 "$crowd_py" owner_served "$port" tls "$thin_seconds" "$owner_cookie" 0)
        after=$(cpu_of "$spid")
        touch "$work/queue.stop"
        wait "$sampler" || true
        stop_load LOAD sent
        wait_connections_dropped "$port"
        read -r k_ok k_fail f_ok f_fail f_p50 <<<"$served"
        printf '%-34s %-7s %9s %8s %8s %8s %8s %8s %6s %14s\n' "ClientHello+reset, ${processes} procs" "$server" \
            "$sent" "$k_ok" "$k_fail" "$f_ok" "$f_fail" "$f_p50" \
            "$(cpu_percent $((after - before)) $((thin_seconds * 1000)))" "$(cat "$work/queue")"
    done
}
# Keep-alive HTTPS rates as connections rise.
keepalive_rates() {
    local n server
    printf '%-18s %-9s %10s %9s %8s\n' "keep-alive https" server "req/s" "p99 ms" "x nginx"
    for n in 1 8 32; do
        declare -A rps=() p99=()
        for server in shttpd nginx; do
            read -r rps[$server] _ p99[$server] _ < <(conns=$n measure "https://127.0.0.1:${https[$server]}/small.css")
        done
        for server in shttpd nginx; do
            printf '%-18s %-9s %10s %9s %8s\n' "wrk -c$n" "$server" "${rps[$server]}" "${p99[$server]}" \
                "$(ratio "${rps[$server]}" "${rps[nginx]}")"
        done
    done
}

# The clients that every crowd must leave served (tools/crowd_load.py clients), each over HTTP and
# HTTPS at once (over HTTPS each browser resumes the TLS session of its last connection), beside
# crowds on the owner's own ground and above the cap (4,400 held ClientHellos over /24s, /48s and
# from the owner's own address among them), for
# SETWRIGHT_BENCH_SERVED_SECONDS (15): the logged-in owner kept alive and fresh, its second browser's
# login flows and their password posts, a bystander, and an anonymous kept-alive browser; served/failed
# each, and the server's CPU from the crowd's start to the clients' end. Each server in turn.
served_seconds=${SETWRIGHT_BENCH_SERVED_SECONDS:-15}
# served_row <name> <owner's source> <load spec>...: each load spec is "<http|https> <mode> <args after
# the port, SECONDS given by the row>".
served_row() {
    local name=$1 owner=$2 server spid before after began took_ms spec scheme mode rest opened out i port
    shift 2
    for server in shttpd nginx; do
        spid=$(server_pid "$server")
        opened=
        i=0
        # The browsers there before the crowd come first: their kept-alive connections, and the
        # owner's TLS session that its new connections resume.
        start_load CLIENTS python3 "$crowd_py" clients "${http[$server]}" "${https[$server]}" "$served_seconds" \
            "$owner_cookie" "$(id -un)" "$owner" warm
        read -r _ <&"$CLIENTS_out" || true
        # CPU from the crowd's start, as for the thin crowds: work that one server does as the crowd
        # comes, another as it answers it.
        before=$(cpu_of "$spid")
        began=$(date +%s%N)
        for spec in "$@"; do
            read -r scheme mode rest <<<"$spec"
            port=$([ "$scheme" = https ] && echo "${https[$server]}" || echo "${http[$server]}")
            i=$((i + 1))
            # shellcheck disable=SC2086
            start_load "SERVED$i" python3 "$crowd_py" "$mode" "$port" ${rest//SECONDS/$((served_seconds + 60))}
            local out_var="SERVED${i}_out" got
            read -r got <&"${!out_var}" || got=0
            opened="${opened:+$opened+}$got"
        done
        echo go >&"$CLIENTS_in"
        stop_load CLIENTS out
        after=$(cpu_of "$spid")
        took_ms=$((($(date +%s%N) - began) / 1000000))
        for ((i = 1; i <= $#; i++)); do stop_load "SERVED$i"; done
        wait_connections_dropped "${http[$server]}"
        wait_connections_dropped "${https[$server]}"
        read -r -a got_all <<<"$out"
        printf '%-40s %-7s %-6s %9s %9s %9s %9s %9s %9s %6s %s\n' "$name" "$server" http "${got_all[@]:0:6}" \
            "$(cpu_percent $((after - before)) "$took_ms")" "$opened"
        printf '%-40s %-7s %-6s %9s %9s %9s %9s %9s %9s\n' "" "" https "${got_all[@]:6:6}"
    done
}
served_setup() {
    ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
    thin_setup
    # nginx answers "/" from a file, as the server answers it with its login page.
    printf '<html>login</html>' >"$work/www/index.html"
    chmod 0644 "$work/www/index.html"
    # Logged in once, by the one-time secret: the session serves every row (a server without
    # sessions, nginx, serves the page alike).
    owner_login
    echo "clients beside crowds for $served_seconds s, served/failed (owner: the logged-in owner; flows: the owner's"
    echo "second browser logging in; posts: its password posts; anon: an anonymous kept-alive browser):"
    printf '%-40s %-7s %-6s %9s %9s %9s %9s %9s %9s %6s %s\n' shape server scheme "owner ka" "owner new" flows \
        posts bystander "anon ka" "CPU %" opened
    served_row "none (the same clients alone)" 127.0.0.1
}
# Above the cap: the owner's new HTTPS connections resume the TLS session of its last one.
held_hello_rows() {
    served_row "4,400 held ClientHellos, /24s" 127.0.0.1 "https hello 4400 1 thin4 SECONDS"
    [ "$thin_v6" != none ] &&
        served_row "4,400 held ClientHellos, IPv6 /48s" 127.0.0.1 "https hello 4400 1 thin6 SECONDS"
    served_row "4,400 held ClientHellos, owner's NAT" 127.0.0.1 "https hello 4400 1 nat SECONDS"
}
# The held ClientHello crowds alone (SETWRIGHT_BENCH_PART=hellos), with the owner's resumed hello
# replayed by a crowd, and partial hellos beside held ones.
served_hellos() {
    served_setup
    [ "$thin_v6" != none ] &&
        served_row "HTTPS above the cap: 2,200 silent /24s + 2,200 held hellos /48s" 127.0.0.1 \
            "https silent 2200 1 thin4 SECONDS" "https hello 2200 1 thin6 SECONDS"
    held_hello_rows
    served_row "4,400 replays of the owner's resumed hello, /24s" 127.0.0.1 \
        "https replay 4400 1 thin4 SECONDS $owner_cookie"
    served_row "400 partial hellos + 4,400 held, /24s" 127.0.0.1 "https hello 4400 1 thin4 SECONDS" \
        "https partial 400 1 thin4b SECONDS"
    echo "(goal: each client served wherever nginx serves it, the server's CPU within 2x nginx's)"
}
# The held ClientHello crowds on the owner's own ground (SETWRIGHT_BENCH_PART=owner24), several
# rounds of a longer window: its second browser's login flows and posts come from that ground too,
# a few in each window, so that one round alone says little.
served_owner24() {
    local r
    served_setup
    for ((r = 1; r <= ${SETWRIGHT_BENCH_REPEAT:-3}; r++)); do
        served_row "4,400 held ClientHellos, owner's NAT ($r)" 127.0.0.1 "https hello 4400 1 nat SECONDS"
        served_row "4,400 held ClientHellos, owner's /24 ($r)" 127.0.0.1 "https hello 4400 1 own24 SECONDS"
    done
    echo "(goal: each client served wherever nginx serves it, the server's CPU within 2x nginx's)"
}
# Above the cap with places and part of the line held by ClientHellos: a plain crowd that sends
# nothing, or a head too long to be looked at whole and never ends it, fills the rest of the line,
# and the owner's fresh plain connections come through it.
line_rows() {
    served_row "4,400 held hellos + 600 silent plain, /24s" 127.0.0.1 "https hello 4400 1 thin4 SECONDS" \
        "http silent 600 1 thin4b SECONDS"
    served_row "4,400 held hellos + 600 9 KB heads, /24s" 127.0.0.1 "https hello 4400 1 thin4 SECONDS" \
        "http longheads 600 1 thin4b SECONDS"
}
# Those rows alone (SETWRIGHT_BENCH_PART=line), beside the clients alone.
served_line() {
    served_setup
    line_rows
    echo "(goal: each client served wherever nginx serves it, the server's CPU within 2x nginx's)"
}
served_crowds() {
    served_setup
    served_row "owner's NAT: 4,400 silent, its address" 127.0.0.1 "http silent 4400 1 nat SECONDS"
    [ "$thin_v6" != none ] &&
        served_row "owner's /64: 4,400 silent from its LAN" fd00:1::1 "http silent 4400 1 lan6 SECONDS"
    [ "$thin_v6" != none ] &&
        served_row "HTTPS above the cap: 2,200 silent /24s + 2,200 held hellos /48s" 127.0.0.1 \
            "https silent 2200 1 thin4 SECONDS" "https hello 2200 1 thin6 SECONDS"
    served_row "1,500 held ClientHellos, /24s" 127.0.0.1 "https hello 1500 1 thin4 SECONDS"
    held_hello_rows
    served_row "4,400 silent, /24s" 127.0.0.1 "http silent 4400 1 thin4 SECONDS"
    line_rows
    served_row "4,000 slow readers, 60 KB heads, /24s" 127.0.0.1 \
        "http slowread 4000 1 thin4 SECONDS /js/prototype.js 1024 20 60000"
    served_row "1,000 forged session cookies every 2 s" 127.0.0.1 "http forged 1000 thin4 SECONDS 2"
    echo "(goal: each client served wherever nginx serves it, the server's CPU within 2x nginx's)"
}

# Heads, bodies and keep-alive beside crowds, each server in turn with its CPU from the crowd's
# start: unfinished heads over TLS and plain, the owner's forms on new connections beside dripping
# bodies, the login page's three connections at once beside a trickling kept-alive crowd, and the
# clients of served_row with the descriptor limit cut (a server of each started under it).
# loads_row <name> <tls|plain> <load spec>: the login page's loads (tools/crowd_load.py pageloads)
# beside the load; the spec is "<http|https> <mode> <args after the port, SECONDS given by the row>".
loads_row() {
    local name=$1 kind=$2 spec=$3 server port lport spid before after began took_ms opened again out scheme mode rest
    read -r scheme mode rest <<<"$spec"
    for server in shttpd nginx; do
        port=$([ "$kind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        lport=$([ "$scheme" = https ] && echo "${https[$server]}" || echo "${http[$server]}")
        spid=$(server_pid "$server")
        before=$(cpu_of "$spid")
        began=$(date +%s%N)
        # shellcheck disable=SC2086
        start_load LOAD python3 "$crowd_py" "$mode" "$lport" ${rest//SECONDS/$((thin_seconds + 60))}
        read -r opened <&"$LOAD_out" || opened=0
        out=$(python3 "$crowd_py" pageloads "$port" "$kind" "$thin_seconds")
        after=$(cpu_of "$spid")
        took_ms=$((($(date +%s%N) - began) / 1000000))
        stop_load LOAD again
        wait_connections_dropped "$lport"
        read -r l_ok l_fail l_p50 <<<"$out"
        printf '%-44s %-7s %11s %8s %8s %8s %6s\n' "$name" "$server" "$opened/$again" "$l_ok" "$l_fail" "$l_p50" \
            "$(cpu_percent $((after - before)) "$took_ms")"
    done
}
# The clients of served_row beside a crowd, each server started anew for it under a descriptor
# limit of $1 (nginx with the same configuration on ports of its own).
cut_limit_row() {
    local cut=$1 name=$2 spec=$3 sh ss nh ns n12 csecret cut_pid ncut_pid
    # Five ports held at once while they are chosen: never one twice.
    read -r sh ss nh ns n12 < <(free_ports 5)
    csecret=$(head -c 15 /dev/urandom | base64 | tr -dc a-z | head -c 20)
    mkdir -p "$work/nginx-cut"
    sed -e "s|$work/nginx|$work/nginx-cut|g" -e "s|:${http[nginx]};|:$nh;|g" -e "s|:${https[nginx]} ssl;|:$ns ssl;|g" \
        -e "s|:${https12[nginx]} ssl;|:$n12 ssl;|g" "$work/nginx/nginx.conf" >"$work/nginx-cut/nginx.conf"
    (
        ulimit -n "$cut"
        exec env WEB_SECRET="$csecret" "$server_bin" "$sh" "$ss" "$work/cert.pem" "$work/www/small.css" \
            "$work/www/large.bin"
    ) >"$work/cut.log" 2>&1 &
    cut_pid=$!
    pids+=("$cut_pid")
    (
        ulimit -n "$cut"
        exec nginx -c "$work/nginx-cut/nginx.conf" -p "$work/nginx-cut"
    ) 2>/dev/null &
    ncut_pid=$!
    pids+=("$ncut_pid")
    for port in "$sh" "$ss" "$nh" "$ns"; do
        # A server that cannot start under the limit is reported, and the run goes on.
        if ! (wait_port "$port") 2>/dev/null; then
            echo "$name: nothing listens on port $port under the limit; the server said: $(tail -c 300 "$work/cut.log")"
            kill "$cut_pid" "$ncut_pid" 2>/dev/null || true
            wait "$cut_pid" "$ncut_pid" 2>/dev/null || true
            return 0
        fi
    done
    local saved="${http[shttpd]} ${https[shttpd]} ${http[nginx]} ${https[nginx]} $shttpd_pid $nginx_pid $owner_cookie"
    http[shttpd]=$sh https[shttpd]=$ss http[nginx]=$nh https[nginx]=$ns shttpd_pid=$cut_pid nginx_pid=$ncut_pid
    owner_cookie=$(login_cookie "$sh" "$csecret")
    served_row "$name" 127.0.0.1 "$spec"
    kill "$cut_pid" "$ncut_pid" 2>/dev/null || true
    wait "$cut_pid" "$ncut_pid" 2>/dev/null || true
    read -r 'http[shttpd]' 'https[shttpd]' 'http[nginx]' 'https[nginx]' shttpd_pid nginx_pid owner_cookie <<<"$saved"
}
heads_crowds() {
    ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
    thin_setup
    printf '<html>login</html>' >"$work/www/index.html"
    chmod 0644 "$work/www/index.html"
    # The owner logged in once, by the one-time secret; every row uses the session.
    owner_login
    local rows=${SETWRIGHT_BENCH_HEADS_ROWS:-served forms loads cut}
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
    [[ " $rows " == *" served "* ]] && heads_served
    [[ " $rows " == *" forms "* ]] && heads_forms
    [[ " $rows " == *" loads "* ]] && heads_loads
    [[ " $rows " == *" cut "* ]] && heads_cut
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
    echo "(goal: each client served wherever nginx serves it, the server's CPU within 2x nginx's)"
}
heads_served() {
    echo "clients beside crowds of heads for $served_seconds s, served/failed (as served_crowds):"
    printf '%-40s %-7s %-6s %9s %9s %9s %9s %9s %9s %6s %s\n' shape server scheme "owner ka" "owner new" flows \
        posts bystander "anon ka" "CPU %" opened
    served_row "4,000 unfinished 60 KB heads over TLS, /24s" 127.0.0.1 "https tlsheads 4000 1 thin4 SECONDS 60000"
    served_row "4,000 unfinished 60 KB heads, /24s" 127.0.0.1 "http heads 4000 1 thin4 SECONDS 60000"
    served_row "4,000 slow readers, 60 KB heads, /24s" 127.0.0.1 \
        "http slowread 4000 1 thin4 SECONDS /js/prototype.js 1024 20 60000"
    served_row "72 KB heads over the limit, 1,000 /24s" 127.0.0.1 \
        "http slowread 1000 1 thin4 SECONDS /js/prototype.js 1024 20 72000"
    served_row "1,000 forged session cookies every 2 s" 127.0.0.1 "http forged 1000 thin4 SECONDS 2"
}
heads_cut() {
    echo "clients beside an idle crowd, each server started under a descriptor limit of 1,200 (as served_crowds):"
    printf '%-40s %-7s %-6s %9s %9s %9s %9s %9s %9s %6s %s\n' shape server scheme "owner ka" "owner new" flows \
        posts bystander "anon ka" "CPU %" opened
    # The idle crowds (SETWRIGHT_BENCH_CUT_CROWDS, "1500 4400"): the smaller is in within seconds;
    # the larger takes long to arrive (those beyond the backlogs wait out their connect timeouts),
    # so the browsers' kept-alive connections have been idle for that long when the measure starts.
    local n shown
    for n in ${SETWRIGHT_BENCH_CUT_CROWDS:-1500 4400}; do
        shown=$(sed -E 's/([0-9])([0-9]{3})$/\1,\2/' <<<"$n")
        cut_limit_row 1200 "descriptor limit 1,200: $shown idle, /24s" "http idle $n 1 thin4 SECONDS"
    done
}
heads_forms() {
    echo "the logged-in owner's forms on new connections beside dripping bodies ($thin_seconds s; kept: its"
    echo "kept-alive requests; fresh: its forms, each on a connection of its own):"
    printf '%-34s %-7s %9s %8s %8s %8s %8s %8s %6s\n' shape server open/again "kept ok" failed "fresh ok" failed \
        "p50 ms" "CPU %"
    local crowd form
    for crowd in "2000 16384" "3000 8192"; do
        read -r n first <<<"$crowd"
        for form in 102400 200000; do
            thin_size=$n thin_row "$n dripping bodies, owner $((form / 1024)) KiB" plain "$form" plain bodies thin4 \
                /form.html 262144 4200 9 "$first"
        done
    done
}
heads_loads() {
    echo "the login page's three connections at once, every second, beside a crowd ($thin_seconds s):"
    printf '%-44s %-7s %11s %8s %8s %8s %6s\n' shape server open/again "loads ok" failed "p50 ms" "CPU %"
    loads_row "none (the loads alone)" plain "http idle 1 1 thin4 SECONDS"
    loads_row "4,400 kept-alive trickling a byte each 2 s" plain "http trickle 4400 1 thin4 SECONDS 2"
    loads_row "4,400 kept-alive trickling, over TLS" tls "http trickle 4400 1 thin4 SECONDS 2"
}

case "${SETWRIGHT_BENCH_PART:-all}" in
heads)
    trap 'thin_cleanup; cleanup' EXIT
    heads_crowds
    exit 0
    ;;
served)
    trap 'thin_cleanup; cleanup' EXIT
    served_crowds
    exit 0
    ;;
hellos)
    trap 'thin_cleanup; cleanup' EXIT
    served_hellos
    exit 0
    ;;
line)
    trap 'thin_cleanup; cleanup' EXIT
    served_line
    exit 0
    ;;
owner24)
    served_seconds=${SETWRIGHT_BENCH_SERVED_SECONDS:-40}
    trap 'thin_cleanup; cleanup' EXIT
    served_owner24
    exit 0
    ;;
thin | flood)
    trap 'thin_cleanup; cleanup' EXIT
    if [ "${SETWRIGHT_BENCH_PART}" = flood ]; then
        reset_flood
        exit 0
    fi
    thin_crowds
    reset_flood
    keepalive_rates
    exit 0
    ;;
crowd)
    crowd_loads
    exit 0
    ;;
memory)
    memory_rounds
    exit 0
    ;;
bodies)
    body_rounds
    exit 0
    ;;
rates)
    rate_table
    exit 0
    ;;
esac

# Idle connections: memory each, the most held, and an active client's rate while 1,000 wait.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$shttpd_pid/status"; }
cat >"$work/idle.py" <<'PY'
import os, socket, ssl, sys, time
port, count, use_tls = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "tls"
ctx = ssl.create_default_context(); ctx.check_hostname = False; ctx.verify_mode = ssl.CERT_NONE
held = []
for _ in range(count):
    try:
        s = socket.create_connection(("127.0.0.1", port))
        if use_tls:
            s = ctx.wrap_socket(s)
        held.append(s)
    except OSError:
        break
time.sleep(1.5)
alive = 0
for s in held:
    raw = socket.socket(fileno=os.dup(s.fileno()))
    try:
        alive += 0 if raw.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b"" else 1
    except BlockingIOError:
        alive += 1
    except OSError:
        pass
    raw.close()
print(alive, flush=True)
sys.stdin.read()
PY
ulimit -n 65536 2>/dev/null || true
for kind in plain tls; do
    port=$([ $kind = plain ] && echo "${http[shttpd]}" || echo "${https[shttpd]}")
    before=$(rss)
    coproc IDLE { python3 "$work/idle.py" "$port" 1000 "$kind"; }
    read -r alive <&"${IDLE[0]}"
    after=$(rss)
    if [ $kind = plain ]; then
        read -r busy_rps _ busy_p99 _ < <(measure "http://127.0.0.1:${http[shttpd]}/small.css")
    fi
    exec {IDLE[1]}>&-
    wait "$IDLE_PID" 2>/dev/null || true
    echo "idle $kind: $alive of 1000 held, $(( (after - before) * 1024 / 1000 )) bytes of RSS each"
done
read -r quiet_rps _ quiet_p99 _ < <(measure "http://127.0.0.1:${http[shttpd]}/small.css")
echo "small.css http with 1000 idle held: $busy_rps req/s p99 $busy_p99 ms; without: $quiet_rps req/s p99 $quiet_p99 ms;" \
    "rate $(ratio "$busy_rps" "$quiet_rps")x (goal >= 0.9x)," \
    "p99 $(ratio "$busy_p99" "$quiet_p99")x"
coproc MOST { python3 "$work/idle.py" "${http[shttpd]}" 6000 plain; }
read -r most <&"${MOST[0]}"
exec {MOST[1]}>&-
wait "$MOST_PID" 2>/dev/null || true
echo "most connections held: $most of 6000 tried"

# Bad logins: another client (one connection, logged in by the one-time secret) measured on the
# static file and on a page behind the session gate, alone and while one or four clients post real
# login attempts (a session cookie from GET /, the server's user, a wrong password) from a fixed
# address each or from a new 127.0.0.0/8 address on every post.
cookie=$(curl -s -D - -o /dev/null "http://127.0.0.1:${http[shttpd]}/gated.html?secret=$secret" |
    sed -n 's/^Set-Cookie: \(sessionID=[^;]*\).*/\1/p' | tr -d '\r')
[ -n "$cookie" ] || { echo "bench: the one-time secret gave no session" >&2; exit 1; }
got=$(curl -s -H "Cookie: $cookie" "http://127.0.0.1:${http[shttpd]}/gated.html")
[ "$got" = ok ] || { echo "bench: the logged-in client got [$got]" >&2; exit 1; }
cat >"$work/badlogin.py" <<'PY'
import sys, time
from crowd_load import form_exchange
port, seconds, user, mode, index = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
# "control" fetches the static file on a new connection each time instead: the same flood of
# connections without any login, for comparison.
spread, control = mode == "spread", mode == "control"
fixed, n = "127.0.%d.1" % (index + 1), 0
def source():
    global n
    if not spread:
        return (fixed, 0)
    n += 1
    return ("127.%d.%d.%d" % (10 + index * 50 + (n >> 16) % 50, (n >> 8) & 255, (n & 255) or 1), 0)
def exchange(method, path, body, cookie):
    return form_exchange(port, source(), method, path, body, cookie)
end, cookie, counts = time.time() + seconds, None, {}
form = "login_locale=en_US&login=%s&password=not-the-password" % user
while time.time() < end:
    try:
        if control:
            exchange("GET", "/small.css", None, None)
            counts["get"] = counts.get("get", 0) + 1
            continue
        if not cookie:
            cookie = exchange("GET", "/", None, None)[1]
            continue
        status, cookie = exchange("POST", "/", form, cookie)
        counts[status] = counts.get(status, 0) + 1
    except OSError:
        time.sleep(0.1)
# Posted, answered after a check or a refusal (200 failure page), and refused by the throttle (429).
print(sum(counts.values()), counts.get(200, 0), counts.get(429, 0))
PY
server_user=$(id -un)
# "rps p50 p99" of the logged-in client for the static file, then for the gated page.
measure_other() {
    conns=1 measure "http://127.0.0.1:${http[shttpd]}/small.css" -H "Cookie: $cookie"
    conns=1 measure "http://127.0.0.1:${http[shttpd]}/gated.html" -H "Cookie: $cookie"
}
{ read -r s_rps s_p50 s_p99 _; read -r g_rps g_p50 g_p99 _; } < <(measure_other)
printf '%-24s %9s %7s %7s | %-31s | %-31s\n' "bad logins" posted checked refused \
    "small.css p50/p99 ms (rate, p99x)" "gated page p50/p99 ms (rate, p99x)"
printf '%-24s %9s %7s %7s | %8s %8s %13s | %8s %8s %13s\n' "none" - - - "$s_p50" "$s_p99" "" "$g_p50" "$g_p99" ""
for posters in 1 4; do
    for mode in fixed spread $([ "$posters" = 4 ] && echo control); do
        ppids=()
        for i in $(seq "$posters"); do
            PYTHONPATH=$root/tools python3 "$work/badlogin.py" "${http[shttpd]}" $((2 * duration + 3)) "$server_user" "$mode" "$i" \
                >"$work/posted.$posters.$mode.$i" &
            ppids+=("$!")
        done
        python3 -c 'import time; time.sleep(1)'
        { read -r rps a_p50 a_p99 _; read -r grps b_p50 b_p99 _; } < <(measure_other)
        for pid in "${ppids[@]}"; do wait "$pid" || true; done
        read -r posted checked refused < <(cat "$work"/posted."$posters"."$mode".* |
            awk '{ p += $1; c += $2; r += $3 } END { print p + 0, c + 0, r + 0 }')
        printf '%-24s %9s %7s %7s | %8s %8s %5sx %5sx | %8s %8s %5sx %5sx\n' \
            "$posters $(case $mode in fixed) echo "from fixed addr" ;; spread) echo "from new addr each" ;;
                *) echo "GET small.css (control)" ;; esac)" "$posted" "$checked" \
            "$refused" "$a_p50" "$a_p99" "$(ratio "$rps" "$s_rps")" "$(ratio "$a_p99" "$s_p99")" \
            "$b_p50" "$b_p99" "$(ratio "$grps" "$g_rps")" "$(ratio "$b_p99" "$g_p99")"
    done
done
echo "(goal under bad logins: the other client's p99 at most 2x, its rate at least 0.8x)"

# Connections that send a head (its escapes decoded) and then one more byte each, a share of them
# every 0.1 s, so that each connection gets a byte every count/share tenths of a second; closed
# ones come back. With a share of 0 they only hold what they sent; an optional sixth argument
# sets their receive window. Prints how many were opened, and at the end how many were opened
# again.
cat >"$work/drip.py" <<'PY'
import socket, sys, time
port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
head = sys.argv[4].encode().decode("unicode_escape").encode("latin-1")
share = int(sys.argv[5])
window = int(sys.argv[6]) if len(sys.argv) > 6 else 0
def connect():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if window:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, window)
    s.settimeout(2)
    s.connect(("127.0.0.1", port))
    s.sendall(head)
    s.setblocking(False)
    return s
conns = []
for _ in range(count):
    try:
        conns.append(connect())
    except OSError:
        conns.append(None)
print(sum(1 for s in conns if s), flush=True)
end, i, again = time.time() + seconds, 0, 0
while time.time() < end:
    for _ in range(max(1, count // share) if share else 0):
        k, i = i % count, i + 1
        try:
            conns[k].send(b"x")
        except (OSError, AttributeError):
            try:
                if conns[k]:
                    conns[k].close()
                conns[k], again = connect(), again + 1
            except OSError:
                conns[k] = None
    time.sleep(0.1)
try:
    print(again, flush=True)
except BrokenPipeError:
    pass  # a caller that took only the first line
PY
cat >"$work/real.py" <<'PY'
import http.client, sys, time
# An optional third argument: the time (of the epoch) after which no request is begun.
port, count = int(sys.argv[1]), int(sys.argv[2])
deadline = float(sys.argv[3]) if len(sys.argv) > 3 else float("inf")
served, tried, times = 0, 0, []
for _ in range(count):
    start = time.time()
    if start > deadline:
        break
    tried += 1
    try:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        c.request("GET", "/small.css")
        r = c.getresponse()
        if r.status == 200 and len(r.read()) > 0:
            served += 1
            times.append((time.time() - start) * 1000)
        c.close()
    except OSError:
        pass
times.sort()
print(served, "%.1f" % (times[len(times) // 2] if times else 0), "%.1f" % (times[-1] if times else 0), tried)
PY
read -r alone_served alone_median alone_max _ < <(python3 "$work/real.py" "${http[shttpd]}" 44)
# 4,096 connections that send a request head one byte every 10 s, while 44 real requests are made
# one after the other, as long as the drip lasts (25 s once its connections are open).
start_load DRIP python3 "$work/drip.py" "${http[shttpd]}" 4096 25 'GET /small.css HTTP/1.1\r\n' 100
read -r dripping <&"$DRIP_out" || dripping=0
drip_end=$(($(date +%s) + 25))
python3 -c 'import time; time.sleep(2)'
read -r drip_served drip_median drip_max drip_tried < <(python3 "$work/real.py" "${http[shttpd]}" 44 "$drip_end")
stop_load DRIP reconnects
drip_unfinished=
[ "${drip_tried:-0}" -lt 44 ] && drip_unfinished=" (unfinished: the drip's 25 s ran out after $drip_tried of 44)"
echo "4096 slow-drip connections ($dripping opened, $reconnects reopened after the server closed them):" \
    "$drip_served of $drip_tried real requests served, median $drip_median ms, slowest $drip_max ms;" \
    "unloaded $alone_served of 44, median $alone_median ms$drip_unfinished"

# CPU of the server while nothing happens but 100 connections that sent one byte of a head.
coproc HEADS { python3 -c '
import socket, sys
held = [socket.create_connection(("127.0.0.1", int(sys.argv[1]))) for _ in range(100)]
for s in held:
    s.sendall(b"G")
print(len(held), flush=True)
sys.stdin.read()' "${http[shttpd]}"; }
read -r heads <&"${HEADS[0]}"
# The drip's 4,096 closed connections are gone by then.
python3 -c 'import time; time.sleep(2)'
before=$(cpu_of "$shttpd_pid")
python3 -c 'import time; time.sleep(5)'
after=$(cpu_of "$shttpd_pid")
exec {HEADS[1]}>&-
wait "$HEADS_PID" 2>/dev/null || true
echo "idle server CPU with $heads unfinished heads: $(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f", t / hz / 5 * 100 }') % over 5 s (goal under 1 %)"

# Floods, for each server in turn: another client's rate and p99 on small.css while the load
# runs, against the same client without load. The loads come from this one host, as the owner does.
cat >"$work/handshakes.py" <<'PY'
import socket, ssl, sys, threading, time
# Clients that make TLS handshakes in a loop and close each connection at once.
port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
ctx = ssl.create_default_context(); ctx.check_hostname = False; ctx.verify_mode = ssl.CERT_NONE
end = time.time() + seconds
def loop():
    while time.time() < end:
        try:
            with ctx.wrap_socket(socket.create_connection(("127.0.0.1", port), 5)):
                pass
        except OSError:
            time.sleep(0.01)
threads = [threading.Thread(target=loop) for _ in range(count)]
for t in threads:
    t.start()
print(count, flush=True)
for t in threads:
    t.join()
PY
# flood <name> <count> <tls|plain> <script> [arguments...]: one table row per server.
flood() {
    local name=$1 count=$2 kind=$3 script=$4 server port loaded
    shift 4
    declare -A base_rps=() base_p99=() load_rps=() load_p99=() unfinished=()
    for server in shttpd nginx lighttpd; do
        read -r base_rps[$server] _ base_p99[$server] _ < <(conns=4 measure "http://127.0.0.1:${http[$server]}/small.css")
        port=$([ "$kind" = tls ] && echo "${https[$server]}" || echo "${http[$server]}")
        start_load LOAD python3 "$work/$script" "$port" "$count" $((duration + 4)) "$@"
        read -r loaded <&"$LOAD_out" || loaded=0
        python3 -c 'import time; time.sleep(2)'
        read -r load_rps[$server] _ load_p99[$server] _ < <(conns=4 measure "http://127.0.0.1:${http[$server]}/small.css")
        # A load that ended before the measure did leaves part of it unloaded: the row says so.
        kill -0 "$LOAD_pid" 2>/dev/null || unfinished[$server]=" (load ended first)"
        kill "$LOAD_pid" 2>/dev/null || true
        stop_load LOAD
        wait_connections_dropped "$port"
    done
    for server in shttpd nginx lighttpd; do
        printf '%-18s %-9s %10s %9s %10s %9s %7sx %9s%s\n' "$name" "$server" "${base_rps[$server]}" \
            "${base_p99[$server]}" "${load_rps[$server]}" "${load_p99[$server]}" \
            "$(ratio "${load_rps[$server]}" "${base_rps[$server]}")" "$(ratio "${load_rps[$server]}" "${load_rps[nginx]}")" \
            "${unfinished[$server]:-}"
    done
}
printf '%-18s %-9s %10s %9s %10s %9s %8s %9s\n' load server "alone r/s" "p99 ms" "loaded r/s" "p99 ms" rate "x nginx"
# POST heads announcing a megabyte, then one body byte every 20 s.
flood "4300 slow bodies" 4300 plain drip.py 'POST /small.css HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n' 200
# Connections with a 1 KiB receive window that pipeline 50 requests and never read.
flood "1000 unread pipes" 1000 plain drip.py "$(printf 'GET /large.bin HTTP/1.1\\r\\nHost: x\\r\\n\\r\\n%.0s' {1..50})" 0 1024
flood "30 handshake loops" 30 tls handshakes.py
echo "(goal: each load keeps the other client's rate >= 0.80x alone, and at least nginx's loaded rate)"

crowd_loads
memory_rounds
body_rounds
rate_table
trap 'thin_cleanup; cleanup' EXIT
thin_crowds
reset_flood
keepalive_rates
heads_crowds
