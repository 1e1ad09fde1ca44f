#!/usr/bin/env bash
# The installed extensions and the extension steps against a stand-in of the panel's extension tool
# at its real path: detection, install and upgrade, removal, failures reported as failures, outside
# values passed as one argument each, and a host without the tool.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly EXT_TOOL=$SETWRIGHT_BUILD_DIR/test-programs/ext_tool
readonly TOOL=/usr/local/vmz/bin/extension
readonly STATE_DIR=/var/lib/extension-stand-in
work=$(mktemp -d)

mkdir -p "$(dirname "$TOOL")"
install -m 0755 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/extension" "$TOOL"

# run <args...>: runs the driver; field reads what it printed, rc its exit code.
run() {
    rc=0
    "$EXT_TOOL" "$@" >"$work/out" || rc=$?
}
field() {
    sed -n "s/^$1=//p" "$work/out"
}
# fresh_state <lines>: a new state file and an empty call log.
fresh_state() {
    mkdir -p "$STATE_DIR"
    printf '%s' "$1" >"$STATE_DIR/state"
    rm -f "$STATE_DIR/calls.log"
}
calls() {
    cat "$STATE_DIR/calls.log" 2>/dev/null || true
}

readonly FOO_URL=https://ext.example/foo-2.0.zip
readonly BAR_URL=https://ext.example/bar-1.0.zip
catalog=(--ext foo 2.0 "$FOO_URL" --ext bar 1.0 "$BAR_URL")
urls="url $FOO_URL foo 2.0
url $BAR_URL bar 1.0
"

# --- detection: an installed extension becomes an installed package --------------------------
fresh_state "installed foo 1.0
$urls"
run "${catalog[@]}" read
assert_eq 0 "$rc" "exit code of the read"
assert_eq "ext-foo 1.0" "$(field installed)" "installed extensions"
assert_eq "env=1 args=[--get-xml-info][foo]
env=1 args=[--get-xml-info][bar]" "$(calls)" "detection calls"
assert_eq "(unset)" "$(field env_after)" "variable after the calls"

# --- install: the catalog extensions are installed or upgraded, the installed one is not asked -
fresh_state "installed foo 1.0
$urls"
run "${catalog[@]}" install
assert_eq 0 "$rc" "exit code of the install"
assert_file_contains "$STATE_DIR/calls.log" "env=1 args=[--upgrade-url][$FOO_URL]"
assert_file_contains "$STATE_DIR/calls.log" "env=1 args=[--upgrade-url][$BAR_URL]"
assert_eq 4 "$(calls | wc -l)" "calls of read and install"
assert_file_contains "$STATE_DIR/state" "installed foo 2.0"
assert_file_contains "$STATE_DIR/state" "installed bar 1.0"
assert_file_not_contains "$STATE_DIR/state" "installed foo 1.0"

# --- a failed install is a failure, after the other extensions are installed -------------------
fresh_state "${urls}fail install foo 7
"
run "${catalog[@]}" install
assert_eq 1 "$rc" "exit code of the failed install"
assert_eq 4 "$(field class)" "class of the failed install"
assert_file_contains "$work/out" "ext-foo"
assert_file_contains "$STATE_DIR/state" "installed bar 1.0"
assert_eq "(unset)" "$(field env_after)" "variable after the failed call"

# --- remove: the installed extension is uninstalled by its code --------------------------------
fresh_state "installed foo 1.0
installed bar 1.0
"
run "${catalog[@]}" --remove ext-foo --remove httpd remove
assert_eq 0 "$rc" "exit code of the removal"
assert_file_contains "$STATE_DIR/calls.log" "env=1 args=[--uninstall][foo]"
assert_eq 3 "$(calls | wc -l)" "calls of read and remove"
assert_eq "installed bar 1.0" "$(cat "$STATE_DIR/state")" "state after the removal"

# --- outside values reach the tool as one argument and run nothing -----------------------------
hostile_url="https://ext.example/a b.zip?x=1&y='\$(touch /tmp/url-injected)';touch /tmp/url-injected2"
hostile_code="c d'\`touch /tmp/code-injected\`"
fresh_state "url $hostile_url evil 1.0
"
run --ext "$hostile_code" 1.0 "$hostile_url" install
assert_eq 0 "$rc" "exit code with hostile values"
assert_eq "env=1 args=[--get-xml-info][$hostile_code]
env=1 args=[--upgrade-url][$hostile_url]" "$(calls)" "calls with hostile values"
assert_no_file /tmp/url-injected
assert_no_file /tmp/url-injected2
assert_no_file /tmp/code-injected

# --- without the tool nothing counts as installed, and installing fails -------------------------
rm -f "$TOOL"
fresh_state ""
run "${catalog[@]}" read
assert_eq 0 "$rc" "exit code of the read without the tool"
assert_eq "" "$(field installed)" "installed extensions without the tool"
run "${catalog[@]}" install
assert_eq 1 "$rc" "exit code of the install without the tool"
assert_file_contains "$work/out" " ext-foo, ext-bar"

echo "extension tool ok"
