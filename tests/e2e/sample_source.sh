# shellcheck shell=bash disable=SC2034  # the SAMPLE_* variables are for the scripts that source this
# The sample installation source for end-to-end tests (tests/fixtures/sample-source/README.md).
# Source it after lib.sh:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
#   sample_source_make /srv/sample          # the source, once per test
#   sample_host_repo                        # APT sees the host's own release 12
#   sample_source_serve                     # $SAMPLE_URL is its products.inf3 over HTTP
# It also gives make_deb, make_repo and make_key of the fixture's apt_repo.sh.

SAMPLE_FIXTURE_DIR=$SETWRIGHT_SOURCE_DIR/tests/fixtures/sample-source
# shellcheck source=SCRIPTDIR/../fixtures/sample-source/apt_repo.sh
source "$SAMPLE_FIXTURE_DIR/apt_repo.sh"

# Set by the functions below.
SAMPLE_DIR=""
SAMPLE_URL=""
SAMPLE_BASE_URL=""
SAMPLE_SERVER_PID=""
SAMPLE_SERVER_LOG=""

# With SAMPLE_PROGRESS=1 the makers below say on standard error what they make (the demo's
# first run waits minutes for them).
SAMPLE_PROGRESS=${SAMPLE_PROGRESS:-0}
sample_progress() { ((SAMPLE_PROGRESS == 0)) || echo "$@" >&2; }

# sample_source_make [dir]: generates the source into dir (default /srv/sample). APT reads file:
# sources as an unprivileged user, so the directory must not lie below a private one.
sample_source_make() {
    SAMPLE_DIR=${1:-/srv/sample}
    local verbose=()
    ((SAMPLE_PROGRESS == 0)) || verbose=(-v)
    "$SAMPLE_FIXTURE_DIR/make_source.sh" "${verbose[@]}" "$SAMPLE_DIR" ||
        fail "cannot make the sample source in $SAMPLE_DIR"
}

# sample_host_repo [dir]: the host's own package source, a signed repository of release 12
# (suite bookworm, components main, contrib and non-free) in dir (default /srv/sample-host),
# becomes APT's only source, its key trusted; the package index is updated. Its packages:
# hostpkg 12.1 (main), hostcontrib 1.0 (contrib), hostnonfree 1.0 (non-free).
sample_host_repo() {
    local repo=${1:-/srv/sample-host}
    sample_host_repo_make "$repo"
    sample_host_repo_use "$repo"
}

# sample_host_repo_make <dir>: the repository of sample_host_repo, with its key in dir/key.gpg.
sample_host_repo_make() {
    local repo=$1 keys
    keys=$(mktemp -d)
    sample_progress "  the host's package repository"
    (
        export GNUPGHOME=$keys/gnupg
        make_key "$GNUPGHOME" "Velmo Host Test <host@velmo.example>" "$keys/host.asc"
        make_deb "$repo/pool/main" hostpkg 12.1
        make_deb "$repo/pool/contrib" hostcontrib 1.0
        make_deb "$repo/pool/non-free" hostnonfree 1.0
        make_repo "$repo" bookworm 12 yes main contrib non-free
        gpg --batch --export "Velmo Host Test <host@velmo.example>" >"$repo/key.gpg"
        gpgconf --homedir "$GNUPGHOME" --kill all 2>/dev/null || true
    ) || fail "cannot make the host repository in $repo"
    rm -rf "$keys"
    chmod -R a+rX "$repo"
}

# sample_host_repo_use <dir> [lists]: a repository made by sample_host_repo_make becomes APT's only
# source. With lists, a directory of APT's package lists that an update of the same repository at
# the same path made, those are taken in place of an update.
sample_host_repo_use() {
    local repo=$1 lists=${2:-}
    cp "$repo/key.gpg" /etc/apt/trusted.gpg.d/sample-host.gpg || fail "no key in the host repository $repo"
    rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
    echo "deb file://$repo bookworm main contrib non-free" >/etc/apt/sources.list
    if [[ -n $lists ]]; then
        cp "$lists"/* /var/lib/apt/lists/ || fail "cannot take APT's package lists from $lists"
        return
    fi
    sample_progress "  APT's package index of the host repository"
    local said
    said=$(mktemp)
    # apt-get's own words say why it failed.
    apt-get update -qq >"$said" 2>&1 || fail "apt-get update of the host repository failed:"$'\n'"$(cat "$said")"
    rm -f "$said"
}

port_or_gone() { [[ -s $1 ]] || ! kill -0 "$2" 2>/dev/null; }

# sample_source_serve [dir]: serves dir (default: the generated source) over HTTP on loopback;
# sets SAMPLE_URL to its products.inf3, SAMPLE_BASE_URL to its top directory (ending in "/"),
# SAMPLE_SERVER_PID and SAMPLE_SERVER_LOG (one line per request: "METHOD PATH proxied=0|1 auth=0|1").
# The server ends with the sandbox.
sample_source_serve() {
    local dir=${1:-$SAMPLE_DIR} state
    [[ -d $dir ]] || fail "no sample source in '$dir'"
    state=$(mktemp -d)
    SAMPLE_SERVER_LOG=$state/requests.log
    python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$dir" \
        --port-file "$state/port" --log "$SAMPLE_SERVER_LOG" >"$state/server.out" 2>&1 &
    SAMPLE_SERVER_PID=$!
    # Python's start on a busy machine has no fixed length: the wait is for the port or the end.
    wait_until 600 port_or_gone "$state/port" "$SAMPLE_SERVER_PID"
    [[ -s $state/port ]] || fail "the sample source's HTTP server ended: $(cat "$state/server.out")"
    SAMPLE_BASE_URL="http://127.0.0.1:$(<"$state/port")/files/"
    SAMPLE_URL=${SAMPLE_BASE_URL}products.inf3
}

# sample_offer_installer <source dir>: the executable read from standard input becomes the
# source's bin/next-installer, and SAMPLE_REQUIREMENT the element that demands it (version 9.9.9).
sample_offer_installer() {
    mkdir -p "$1/bin"
    cat >"$1/bin/next-installer"
    chmod 0755 "$1/bin/next-installer"
    local md5
    md5=$(md5sum "$1/bin/next-installer" | cut -d' ' -f1)
    SAMPLE_REQUIREMENT="<exact_required_setwright version=\"9.9.9\" binary_directory=\"bin\" binary_name=\"next-installer\" md5=\"$md5\"/>"
}

# sample_demand <file>: the description's root element asks for the offered executable.
sample_demand() {
    python3 - "$1" "$SAMPLE_REQUIREMENT" <<'PY'
import re, sys
path, element = sys.argv[1], sys.argv[2]
text = open(path).read()
# After the root element's start tag; comments may hold anything.
match = re.search(r"<(vendors|product|build)\b[^>]*>", re.sub(r"<!--.*?-->", lambda m: " " * len(m.group()), text, flags=re.S))
open(path, "w").write(text[:match.end()] + element + text[match.end():])
PY
    grep -q exact_required_setwright "$1" || fail "no requirement in $1"
}
