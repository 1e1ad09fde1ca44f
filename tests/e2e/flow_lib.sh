# shellcheck shell=bash disable=SC2034  # the names are for the scripts that source this
# Helpers of the command-line flow scripts. Source it after lib.sh and sample_source.sh:
#   flow_setup                     # the sample source in /srv/sample, the host repository
#   flow_run <code> <args...>      # one run: its exit code checked, then the sources and the lock
#   add_post_action [RELEASE [NAME]] <script  # the base component runs the script as its post action
#   add_removal_action <script     # ... and 18.5.0 this one as its removal action
#   add_held_post_action FIFO LOG  # ... a post action that can be held at FIFO, and logs its runs
#   words                          # the last run's stdout and stderr together in $work/words
#   keep_owed, restore_owed        # the installer's state folder kept, and put back
# stdout and stderr of the last run are in $work/out and $work/err.

readonly LOG=/var/log/velmo/install/setwright3.log
readonly STATS=/var/log/velmo/install/qz_action_time.xml
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOCAL=/srv/sample/products.inf3
# The installer's record of owed work and of installed patches, the log the sample post actions
# keep of their runs, and the mark that makes a counting_script post action fail.
readonly RECORD=/root/.setwright/open-work
readonly MUDB=/root/.setwright/microupdates.xml
readonly POST_LOG=/var/lib/velmo-post.log
readonly POST_FAILS=/var/lib/velmo-post-fails
work=$(mktemp -d)

flow_setup() {
    sample_source_make /srv/sample
    sample_host_repo
    cp /etc/apt/sources.list "$work/sources.list"
}

# add_post_action [RELEASE [NAME]]: the script on standard input becomes /usr/local/sbin/NAME
# (velmo-post), which the build of RELEASE (18.5.0) runs as the post action of its base component.
add_post_action() {
    local release=${1:-18.5.0} name=${2:-velmo-post}
    cat >"/usr/local/sbin/$name"
    chmod +x "/usr/local/sbin/$name"
    sed -i "s|^\(  <component name=\"base\".*\)$|  <bootstrapper><action sequence=\"post\" exec-cmd=\"/usr/local/sbin/$name\"/></bootstrapper>\n\1|" \
        "/srv/sample/velmo/$release/build.inf3"
    grep -q "$name" "/srv/sample/velmo/$release/build.inf3" || fail "the post action of $release was not added"
}

# add_removal_action: the script on standard input becomes /usr/local/sbin/velmo-remove, which the
# build of 18.5.0 runs as its removal action, beside the post action that add_post_action added.
add_removal_action() {
    cat >/usr/local/sbin/velmo-remove
    chmod +x /usr/local/sbin/velmo-remove
    sed -i 's|<action sequence="post" exec-cmd="/usr/local/sbin/velmo-post"/>|&<action sequence="post" operation="remove" exec-cmd="/usr/local/sbin/velmo-remove"/>|' \
        /srv/sample/velmo/18.5.0/build.inf3
    grep -q velmo-remove /srv/sample/velmo/18.5.0/build.inf3 || fail "the removal action was not added"
}

# add_mail_post_action: the script on standard input becomes /usr/local/sbin/velmo-mail-post, which
# the build of 18.5.0 runs as the post action of its mail component.
add_mail_post_action() {
    cat >/usr/local/sbin/velmo-mail-post
    chmod +x /usr/local/sbin/velmo-mail-post
    sed -i 's|^\(  <component name="mail".*\)$|\1\n    <bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-mail-post"/></bootstrapper>|' \
        /srv/sample/velmo/18.5.0/build.inf3
    grep -q velmo-mail-post /srv/sample/velmo/18.5.0/build.inf3 || fail "the mail component's post action was not added"
}

# counting_script LOG FAILS: a post action that adds a line to LOG each time it runs, and fails while
# a file lies at FAILS. runs LOG: how often it ran.
counting_script() { printf '#!/bin/sh\necho ran >>%s\n[ ! -e %s ]\n' "$1" "$2"; }
runs() { [[ -e $1 ]] && wc -l <"$1" || echo 0; }
# add_counted_post_action [add_post_action's arguments]: the counting script of POST_LOG and
# POST_FAILS as the post action.
add_counted_post_action() { counting_script "$POST_LOG" "$POST_FAILS" | add_post_action "$@"; }

# held_script FIFO LOG: a script that, while a FIFO lies at FIFO, marks that it waits (its pid in
# FIFO.pid) and waits for a line on it; unarmed it goes on. Each run adds "done" to LOG.
held_script() {
    cat <<EOF
#!/bin/sh
if [ -p $1 ]; then
    echo \$\$ >$1.pid.new && mv $1.pid.new $1.pid
    read -r _ <$1
fi
echo done >>$2
EOF
}

# add_held_post_action FIFO LOG: held_script as the post action.
add_held_post_action() { held_script "$1" "$2" | add_post_action; }

# words: stdout and stderr of the last run, together in $work/words.
words() { cat "$work/out" "$work/err" >"$work/words"; }

# keep_owed, restore_owed: the installer's state folder (its record of owed work) kept as it is now,
# and put back.
keep_owed() { cp -a /root/.setwright "$work/owed"; }
restore_owed() { rm -rf /root/.setwright && cp -a "$work/owed" /root/.setwright; }

# sources_as_found <what>: APT's sources as before the run, and the installer lock free.
sources_as_found() {
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after '$1'"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after '$1'"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after '$1'"
}

flow_run() {
    local expected=$1 rc=0
    shift
    "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 30 "$work/err")"
    sources_as_found "$*"
}

# installed <package version>...: exactly these velmo packages are installed.
installed() {
    local expected
    expected=$(printf '%s\n' "$@")
    assert_eq "$expected" "$(dpkg-query -W -f '${db:Status-Abbrev}${Package} ${Version}\n' 'velmo*' 2>/dev/null |
        sed -n 's/^ii *//p' | sort)" "installed packages"
}

no_velmo_installed() {
    ! dpkg-query -W 'velmo*' >/dev/null 2>&1 || fail "packages were installed: $(dpkg-query -W 'velmo*')"
}

# xml_check <python expression over root>: the one-line status document in $work/out.
xml_check() {
    assert_eq 1 "$(wc -l <"$work/out")" "lines of the status document"
    python3 - "$work/out" "$1" <<'PY' || fail "status document: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
def ids(tag):
    return [e.getAttribute("id") for e in root.getElementsByTagName(tag)]
assert eval(sys.argv[2]), root.toxml()
PY
}

# last_run_status <text>: the status query tells how the last run ended.
last_run_status() {
    "$INSTALLER" --query-status >"$work/status" 2>/dev/null || fail "status query failed"
    assert_file_contains "$work/status" "$1"
}

# fill <dir>: a small file system of its own over dir, named full-<last part of dir>, holding what
# was there, with no room left.
fill() {
    local dir=$1 kept kb
    kept=$(mktemp -d)
    cp -a "$dir/." "$kept/"
    kb=$(du -sk "$kept" | cut -f1)
    mount -t tmpfs -o "size=$((kb + 256))k" "full-${dir##*/}" "$dir"
    cp -a "$kept/." "$dir/"
    rm -rf "$kept"
    dd if=/dev/zero of="$dir/.filler" bs=4k 2>/dev/null || true
    [[ $(stat -f -c %a "$dir") == 0 ]] || fail "$dir still has room"
}

# said_nothing_changed <command...>: the run's words say that nothing was installed and to run the
# same command again, without the alarm of a broken system, and it left no record of owed work.
said_nothing_changed() {
    assert_file_contains "$work/out" "Nothing was installed and no package was changed. To install, run the same command \
again: $INSTALLER $*"
    local alarm
    for alarm in inoperable "technical support" "Not all packages were installed"; do
        assert_file_not_contains "$work/out" "$alarm"
        assert_file_not_contains "$work/err" "$alarm"
    done
    assert_no_file /root/.setwright/open-work
    no_velmo_installed
}

# state_of PACKAGE: dpkg's abbreviated state of the package ("ii ", "iF "), empty when it knows none.
state_of() { dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null; }

# no_release_recorded: the record of installed patches names no release 18.5.0.
no_release_recorded() { [[ ! -e $MUDB ]] || assert_file_not_contains "$MUDB" 'version="18.5.0"'; }

# core_half_configured: velmo-core 18.5.0-1 left half-configured by the admin's own dpkg run, its
# postinst failing while /run/velmo-gate/velmo-core.postinst.exit lies there (left for the caller).
core_half_configured() {
    mkdir -p /run/velmo-gate
    echo 1 >/run/velmo-gate/velmo-core.postinst.exit
    dpkg -i /srv/sample/velmo/18.5.0/apt/pool/main/velmo-core_18.5.0-1_all.deb >"$work/dpkg" 2>&1 &&
        fail "velmo-core's postinst did not fail"
    assert_eq "iF " "$(state_of velmo-core)" "velmo-core's state"
}

# run_any ARGS...: one run whatever its exit code, which lands in rc; its words in $work/words.
run_any() {
    rc=0
    "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    cat "$work/out" "$work/err" >"$work/words"
}
