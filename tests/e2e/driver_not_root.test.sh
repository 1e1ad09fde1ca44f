#!/usr/bin/env bash
# A user other than root is refused in every mode but help and the versions, before anything is
# set up: the refusal alone on standard error, exit code 1 (0 with XML output, which prints no
# document here). Help and the versions are printed as for root.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
chmod 0777 "$work"
readonly REFUSAL="Velmo Installer should be executed with root privileges."

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"; }

# An unknown option and options that cannot be read as another user as well: nothing but the
# refusal follows.
for args in "--query-status" "--show-releases" "install" "--web-interface" "--no-such-option" \
    "--enable-xml-output --no-such-option"; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are split on purpose
    as_nobody "$INSTALLER" $args >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 1 "$rc" "exit code of '$args' as nobody"
    assert_eq "" "$(cat "$work/out")" "standard output of '$args' as nobody"
    # The option parser names an unknown option itself; the refusal is the last word.
    assert_eq "$REFUSAL" "$(tail -n 1 "$work/err")" "standard error of '$args' as nobody"
    assert_file_not_contains "$work/err" "Internal error"
done

rc=0
as_nobody "$INSTALLER" --show-releases --enable-xml-output >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of a refused run with XML output"
assert_eq "$REFUSAL" "$(cat "$work/err")" "standard error of a refused run with XML output"

# Help and the versions: what root gets, without the refusal.
while IFS='|' read -r args expected; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are split on purpose
    as_nobody "$INSTALLER" $args >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 0 "$rc" "exit code of '$args' as nobody; stderr: $(cat "$work/err")"
    assert_file_contains "$work/out" "$expected"
    assert_file_not_contains "$work/err" "$REFUSAL"
done <<'EOF'
--print-version-of-this-binary|3.
--version|Velmo Installer
--help|--source
help|list-all
help install -v|--preset
EOF

# Neither the log directory nor the installer lock were touched.
assert_no_file /var/log/velmo
assert_no_file /tmp/setwright3.log
assert_no_file /tmp/vmz-installer.lock
echo "non-root refusal ok"
