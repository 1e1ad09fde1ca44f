#!/usr/bin/env bash
# Options from the rc file, the environment, options.ini and the command line, the command
# line winning over the rc file; which rc file is read; and the exact report of a syntax error in
# each source.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The rc files written here must be writable by their owner alone to be read.
umask 022

readonly LOG=/var/log/velmo/install/setwright3.log
readonly RC=/root/.setwrightrc
readonly INI=/root/.setwright/options.ini
work=$(mktemp -d)
mkdir -p /root/.setwright

# run <args...>: output in $work/out and $work/err, exit code in $rc.
run() {
    rc=0
    "$INSTALLER" "$@" >"$work/out" 2>"$work/err" || rc=$?
}
# The output as written; the dot keeps trailing newlines in comparisons.
output() { cat "$work/out" && echo .; }

# --- the rc file sets an option; the command line overrides it --------------------------------
printf '# additional sources of this host\nADDITIONAL_SOURCE = "repomd,10,http://rc.example.com/repo"\n' >"$RC"
run --show-additional-sources
assert_eq 0 "$rc" "exit code of the source listing"
assert_eq "Type            Priority        URL             
repomd          10              http://rc.example.com/repo
." "$(output)" "source from the rc file"
run --show-additional-sources --add-source repomd,20,http://rc.example.com/repo
assert_eq "Type            Priority        URL             
repomd          20              http://rc.example.com/repo
." "$(output)" "the command line's priority wins"
assert_file_contains "$LOG" "Setwright found rcfile at $RC"

# A source with credentials: the password comes from the variable the command line names and is
# never shown.
SOURCE_PW=pa55word run --show-additional-sources --add-source directory,5,/srv/rpms,admin,SOURCE_PW
assert_file_contains "$work/out" "directory       5               /srv/rpms       "
assert_file_not_contains "$work/out" "pa55word"
assert_file_not_contains "$work/out" "admin"
rm "$RC"

# --- which rc file is read -------------------------------------------------------------------
# listed_priority: the priority of the one source that the listing shows.
listed_priority() {
    run --show-additional-sources
    assert_eq 0 "$rc" "exit code of the source listing"
    sed -n 2p "$work/out" | awk '{print $2}'
}
readonly SKIPPED="is skipped: it must belong to root or to the user running the installer and must not be writable by group or others."
mkdir -p /root/.config
printf 'ADDITIONAL_SOURCE = "repomd,30,http://rc.example.com/repo"\n' >/root/.config/.setwrightrc
printf 'ADDITIONAL_SOURCE = "repomd,40,http://rc.example.com/repo"\n' >"$RC"
rm -f "$LOG"
assert_eq 30 "$(listed_priority)" "source when both rc files exist"
assert_file_contains "$LOG" "Setwright found rcfile at /root/.config/.setwrightrc"
assert_file_not_contains "$LOG" "Setwright found rcfile at $RC"

# A file that others could have written is skipped with a warning; the next candidate is read.
chmod g+w /root/.config/.setwrightrc
rm -f "$LOG"
assert_eq 40 "$(listed_priority)" "source when the first rc file is group-writable"
assert_file_contains "$LOG" "Warning: The rc file /root/.config/.setwrightrc $SKIPPED"
rm /root/.config/.setwrightrc

# A user's own file named through XDG_CONFIG_HOME (su without -, sudo -E) does not configure root.
mkdir -p "$work/user-config"
printf 'ADDITIONAL_SOURCE = "repomd,50,http://rc.example.com/repo"\n' >"$work/user-config/.setwrightrc"
chown -R nobody "$work/user-config"
rm -f "$LOG"
assert_eq 40 "$(XDG_CONFIG_HOME=$work/user-config listed_priority)" "source with a user's XDG_CONFIG_HOME"
assert_file_contains "$LOG" "Warning: The rc file $work/user-config/.setwrightrc $SKIPPED"
rm "$RC"

# --- the environment switches debug mode on -----------------------------------------------------
rm -f "$LOG"
VELMO_INSTALLER_DEBUG=1 run --show-additional-sources
assert_eq 0 "$rc" "exit code with the debug variable"
assert_file_contains "$LOG" "Debug mode is switched on: All output will be written to the log file."
assert_file_contains "$LOG" "Exit with success"
rm -f "$LOG"
run --show-additional-sources
assert_file_not_contains "$LOG" "Debug mode is switched on"

# --- options.ini gives component settings; secrets stay out of the log ------------------------
printf '[velmo]\nadmin_password = "s3cr3t!"\nsite_name = example\n' >"$INI"
run --show-additional-sources
assert_eq 0 "$rc" "exit code with options.ini"
assert_file_contains "$LOG" "read options.ini: 'admin_password' = '******'"
assert_file_contains "$LOG" "read options.ini: 'site_name' = 'example'"
assert_file_not_contains "$LOG" "s3cr3t!"

# --- syntax errors, one per source --------------------------------------------------------------
# expect_error <source> <expected standard output> <args...>
expect_error() {
    local what=$1 expected=$2
    shift 2
    run "$@"
    assert_eq 1 "$rc" "exit code of the $what error"
    assert_eq "$expected." "$(output)" "report of the $what error"
}

printf '[velmo]\nsite_name = "example\n' >"$INI"
expect_error "options.ini quote" $'\nERROR: A closing quotation mark was not found.\n\n' --show-additional-sources
printf 'site_name = example\n[velmo]\n' >"$INI"
expect_error "options.ini order" $'\nERROR: broken component options.ini file: [prod_id] must precede any name=val lines\n' \
    --show-additional-sources
rm "$INI"

printf 'PROXY_HOST proxy.local\n' >"$RC"
expect_error "rc file" $'\nERROR: Syntax error in Velmo Installer\'s configuration file:\n\'PROXY_HOST proxy.local\'.\nThe equal sign (=) is missing.\nAll lines should be in the format \'parameter_name=parameter_value\'.\n\n' \
    --show-additional-sources
printf 'PROXY_PORT = 99999\n' >"$RC"
expect_error "rc port" $'\nERROR: Syntax error in Velmo Installer\'s configuration file:\nThe value \'99999\' of the parameter \'PROXY_PORT\' is not a port number (0 to 65535).\n\n' \
    --show-additional-sources
rm "$RC"

expect_error "environment" $'\nERROR: Can\'t get password from environment variable MISSING_PW - variable is not defined\n' \
    --show-additional-sources --add-source repomd,10,http://x.example.com/,user,MISSING_PW

expect_error "extended option" $'\nERROR: unrecognised option \'--no-such-option\'\nAn unknown option was specified. Run Velmo Installer with the --help-options option to see options available in the option-based interface you are using.\n\n' \
    --show-additional-sources --no-such-option
# What getopt_long refused is named in the one report, in the words of the command syntax's parser.
for bad in "--no-such-option:unrecognised option '--no-such-option'" "-x:unrecognised option '-x'" \
    "--show-add:option '--show-add' is ambiguous" "--debug=yes:option '--debug' does not take any arguments" \
    "--source:the required argument for option '--source' is missing"; do
    run --show-additional-sources "${bad%%:*}"
    assert_eq 1 "$rc" "exit code of ${bad%%:*}"
    assert_file_contains "$work/out" "ERROR: ${bad#*:}"$'\n'"An unknown option was specified."
    assert_file_not_contains "$work/err" "${bad#*:}"
    assert_file_not_contains "$work/err" "unrecognized"
done
expect_error "extra argument" $'\nERROR: Command line parse error: There must be no more arguments after the options.\nThe following arguments were found after the last option:\nstray \n' \
    --show-additional-sources stray
expect_error "command syntax" $'\nERROR: unrecognised option \'--no-such-option\'\nRun Velmo Installer with the \'help list -v\' options for details on the options available with this command.\n' \
    list --no-such-option

# With XML output on the line before the fault, the report is the status document.
run --enable-xml-output --no-such-option
assert_eq 0 "$rc" "exit code of an option error with XML output"
assert_eq '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><setwright status="error" error_message="unrecognised option &apos;--no-such-option&apos;&#x0A;An unknown option was specified. Run Velmo Installer with the --help-options option to see options available in the option-based interface you are using.&#x0A;" error_class="user" />' \
    "$(cat "$work/out")" "status document of an option error"
assert_file_contains "$work/err" "ERROR: unrecognised option '--no-such-option'"
echo "option sources ok"
