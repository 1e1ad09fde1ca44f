#!/usr/bin/env bash
# A user other than root is refused in every mode, before anything is set up: the refusal on
# standard error, exit code 1 (0 with XML output, which prints no document here).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
chmod 0777 "$work"
readonly REFUSAL="Velmo Installer should be executed with root privileges."

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"; }

for args in "--print-version-of-this-binary" "--version" "--query-status" "--show-releases" "install"; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are split on purpose
    as_nobody "$INSTALLER" $args >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 1 "$rc" "exit code of '$args' as nobody"
    assert_eq "" "$(cat "$work/out")" "standard output of '$args' as nobody"
    assert_file_contains "$work/err" "$REFUSAL"
done

rc=0
as_nobody "$INSTALLER" --show-releases --enable-xml-output >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of a refused run with XML output"
assert_file_contains "$work/err" "$REFUSAL"

# An unknown option as well: building the options for the refusal fails, and main ends the run
# with its own report and code 1, also when XML output was asked for before the fault.
readonly UNEXPECTED="Internal error: unexpected exception caught"
for args in "--no-such-option" "--enable-xml-output --no-such-option"; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are split on purpose
    as_nobody "$INSTALLER" $args >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 1 "$rc" "exit code of '$args' as nobody"
    assert_file_contains "$work/err" "$REFUSAL"
    if [[ $args == --enable-xml-output* ]]; then
        assert_eq "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"error\" error_message=\"$UNEXPECTED\" />" \
            "$(cat "$work/out")" "standard output of '$args' as nobody"
    else
        assert_eq $'\n'"ERROR: $UNEXPECTED" "$(cat "$work/out")" "standard output of '$args' as nobody"
    fi
done

# Neither the log directory nor the installer lock were touched.
assert_no_file /var/log/velmo
assert_no_file /tmp/setwright3.log
assert_no_file /tmp/vmz-installer.lock
echo "non-root refusal ok"
