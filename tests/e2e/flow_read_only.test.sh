#!/usr/bin/env bash
# A listing and a dry run change nothing: the foreign architectures of dpkg, its package database,
# APT's sources and the settings file kept for the next run are as they were, and neither says it registers an architecture; a dry run
# says what the installation would add. The installation then registers it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
run() { flow_run "$@"; }
# A host that never had i386: the x86_64 Debian of the sandbox gets it from an installation.
if dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --remove-architecture i386 || fail "i386 cannot be taken away from the sandbox's dpkg"
fi
[[ $(uname -m) == x86_64 ]] || fail "this test needs an x86_64 host"

snapshot() {
    dpkg --print-foreign-architectures
    md5sum /var/lib/dpkg/status /var/lib/dpkg/arch 2>/dev/null
    cat /etc/apt/sources.list
    ls -A /etc/apt/sources.list.d
    ls -A --full-time /root/.setwright
    cat /root/.setwright/options.ini
}
# The settings an earlier run kept: an installation rewrites the file, a read-only run must not.
mkdir -p /root/.setwright && chmod 0700 /root/.setwright
printf '[other]\nkept="1"\n' >/root/.setwright/options.ini
chmod 0600 /root/.setwright/options.ini
before=$(snapshot)
for command in "list velmo 18.0.0 --components" "install velmo 18.0.0 --components base --dry-run" "--show-releases"; do
    [[ ! -e $LOG ]] || : >"$LOG"
    # shellcheck disable=SC2086  # the words of the command line
    run 0 $command --source "$LOCAL"
    assert_eq "$before" "$(snapshot)" "dpkg's architectures and database, APT's sources and the settings file after '$command'"
    for file in "$work/out" "$work/err" "$LOG"; do
        assert_file_not_contains "$file" "Registering i386 architecture support"
    done
done
# The dry run tells what the installation adds; the listings only log it.
told() { grep -qsF -- "$1" "$work/out" "$work/err"; }
run 0 install velmo 18.0.0 --components base --dry-run --source "$LOCAL"
told "An installation registers i386 architecture support first" ||
    fail "the dry run does not tell that the installation registers i386: $(cat "$work/out" "$work/err")"
run 0 list velmo 18.0.0 --components --source "$LOCAL"
! told "An installation registers i386" || fail "the listing told of the installation's architecture"
no_velmo_installed

run 0 install velmo 18.0.0 --components base --source "$LOCAL"
assert_file_contains "$LOG" "Registering i386 architecture support"
dpkg --print-foreign-architectures | grep -qx i386 || fail "the installation did not register i386"
echo "read-only runs ok"
