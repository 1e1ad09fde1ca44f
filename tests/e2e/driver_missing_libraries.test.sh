#!/usr/bin/env bash
# A library of the system that the run opens on first use and cannot load is named with the
# package that brings it; the run, which has changed nothing, gets no report of a failed
# installation. The libraries are made unloadable here only (the sandbox's own mounts).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
readonly NOT_INSTALLED="Not all packages were installed"

# hide SONAME: an empty file in place of the library, which the loader refuses.
hide() {
    local file
    # awk reads to the end: an early exit would end ldconfig with SIGPIPE, which pipefail reports.
    file=$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
    [[ -n $file ]] || fail "$1 is not installed here"
    hidden=$(readlink -f "$file")
    mount --bind /dev/null "$hidden"
}
unhide() { umount "$hidden"; }

# run_installer ARGS...: the exit code in rc, the output in $work/out.
run_installer() {
    rc=0
    timeout 120 "$INSTALLER" "$@" >"$work/out" 2>&1 </dev/null || rc=$?
}

# An installation from a network source: the first download needs libcurl.
hide libcurl.so.4
run_installer install velmo 18.5.0 --source http://127.0.0.1:9/products.inf3
unhide
assert_eq 1 "$rc" "exit code without libcurl; output: $(cat "$work/out")"
assert_file_contains "$work/out" "The library libcurl.so.4 could not be loaded. Install the package that brings it (libcurl4 on Debian and Ubuntu)"
assert_file_not_contains "$work/out" "$NOT_INSTALLED"
# Reported alone: the source itself is not what failed.
assert_file_not_contains "$work/out" "Unable to read the installation source"

# libcurl is there, but not the TLS library it needs: that one is named, not libcurl.
hide libssl.so.3
run_installer list --source http://127.0.0.1:9/products.inf3
unhide
assert_eq 1 "$rc" "exit code of a listing without libssl; output: $(cat "$work/out")"
assert_file_contains "$work/out" "The library libssl.so.3 could not be loaded. Install the package that brings it (libssl3 on Debian and Ubuntu)"
assert_file_not_contains "$work/out" "libcurl"

# The web interface over TLS needs libssl, before any certificate or server.
hide libssl.so.3
run_installer --web-interface
unhide
assert_eq 1 "$rc" "exit code of web mode without libssl; output: $(cat "$work/out")"
assert_file_contains "$work/out" "The library libssl.so.3 could not be loaded. Install the package that brings it (libssl3 on Debian and Ubuntu)"
assert_file_not_contains "$work/out" "$NOT_INSTALLED"
assert_file_not_contains "$work/out" "Can't start build-in web-server"
assert_file_not_contains "$work/out" "Web interface is now started"
echo "missing libraries ok"
