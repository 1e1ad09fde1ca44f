#!/usr/bin/env bash
# The modes that print something and end: the version of this executable (which writes no log),
# the version banner, the usage page, the command list, the help page of a command, its
# completion listing (which writes no log either), and the additional source kinds.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
readonly LOG_DIR=/var/log/velmo/install

# run <name> <args...>: standard output in $work/<name>.out, errors in .err, code in .rc.
run() {
    local name=$1 rc=0
    shift
    "$INSTALLER" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    echo "$rc" >"$work/$name.rc"
}
rc_of() { cat "$work/$1.rc"; }

# --- the version of this executable: the number alone, no log at all -----------------------
run binary --print-version-of-this-binary
assert_eq 0 "$(rc_of binary)" "exit code of the binary version"
assert_eq "3.18.12" "$(cat "$work/binary.out")" "binary version"
assert_no_file "$LOG_DIR"
assert_no_file /tmp/setwright3.log

# --- a completion listing leaves the log alone too ------------------------------------------
run completion help install --completion
assert_eq 0 "$(rc_of completion)" "exit code of the completion listing"
expected='{
  "--preset": {"flag": false},
  "--with": {"flag": false},
  "--without": {"flag": false},
  "--components": {"flag": false},
  "--options": {"flag": false},
  "--dry-run": {"flag": true},
  "--abandon-unfinished": {"flag": true},
  "--clear-abandoned": {"flag": true}
}'
assert_eq "$expected" "$(cat "$work/completion.out")" "completion listing of install"
assert_no_file "$LOG_DIR"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/completion.out" ||
    fail "the completion listing is not JSON"

# ... unless debug is asked for: then the log is set up as usual and the listing still written.
run completion_debug help version --completion --debug
assert_eq 0 "$(rc_of completion_debug)" "exit code of the debug completion listing"
assert_eq '{
  "--help": {"flag": true}
}' "$(cat "$work/completion_debug.out")" "debug completion listing of version"
assert_file_exists "$LOG_DIR/setwright3.log"
assert_file_contains "$LOG_DIR/setwright3.log" "Debug mode is switched on: All output will be written to the log file."

# --- the version banner, in both syntaxes ---------------------------------------------------
run banner --version
assert_eq 0 "$(rc_of banner)" "exit code of the version banner"
grep -qxE 'Velmo Installer 3\.18\.12 \(built on [0-9]{4}-[0-9]{2}-[0-9]{2}[^)]*\)' "$work/banner.out" ||
    fail "version banner: $(cat "$work/banner.out")"
run banner_command version
assert_eq "$(cat "$work/banner.out")" "$(cat "$work/banner_command.out")" "banner of the version command"

# --- usage page, command list and help page -------------------------------------------------
run usage --help-options
assert_eq 0 "$(rc_of usage)" "exit code of the usage page"
run usage_short -h
cmp -s "$work/usage.out" "$work/usage_short.out" || fail "-h and --help-options differ"
assert_file_contains "$work/usage.out" "See 'installer help' for information on a command-based interface."

run commands help
assert_eq 0 "$(rc_of commands)" "exit code of the command list"
assert_eq "Usage: installer COMMAND [OPTIONS]" "$(head -n1 "$work/commands.out")" "first line of the command list"
assert_file_contains "$work/commands.out" "    upgrade   Upgrade an installed product"

run help_install help install
assert_eq 0 "$(rc_of help_install)" "exit code of the help page"
assert_eq "Usage: installer install [SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | --components COMPONENTS)]" \
    "$(head -n1 "$work/help_install.out")" "syntax line of the install page"
assert_file_contains "$work/help_install.out" "  --dry-run"
assert_eq "To see the full list of available options, add '--verbose' or '-v' to the command line." \
    "$(tail -n1 "$work/help_install.out")" "hint at the end of the install page"
run help_install_option install --help
cmp -s "$work/help_install.out" "$work/help_install_option.out" || fail "'help install' and 'install --help' differ"

run help_unknown help instal
assert_eq 1 "$(rc_of help_unknown)" "exit code of help on an unknown command"
assert_eq $'\nERROR: Unknown command: instal\nUse the \'help\' command without arguments to get the list of available commands.' \
    "$(cat "$work/help_unknown.out")" "help on an unknown command"

# --- additional source kinds: none on this Debian host, two when the vendor is overridden ----
run types --show-additional-source-types
assert_eq 0 "$(rc_of types)" "exit code of the source kinds"
assert_eq "Typename        Type of URL     Authentification    " "$(cat "$work/types.out")" "source kinds on Debian"
run types_centos --show-additional-source-types --override-os-vendor CentOS
assert_eq "Typename        Type of URL     Authentification    
repomd          network         possible            
directory       local           impossible          " "$(cat "$work/types_centos.out")" "source kinds on CentOS"
run types_xml --show-additional-source-types --override-os-vendor CentOS --enable-xml-output
assert_eq 0 "$(rc_of types_xml)" "exit code of the XML source kinds"
assert_eq '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><setwright status="ok"><sources><source type="repomd" url_type="network" auth="possible" /><source type="directory" url_type="local" auth="impossible" /></sources></setwright>' \
    "$(cat "$work/types_xml.out")" "XML source kinds"
echo "one-shot modes ok"
