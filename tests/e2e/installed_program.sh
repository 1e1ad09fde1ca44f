#!/usr/bin/env bash
# The install rules of the build, checked on the build at hand: `cmake --install` into a staging
# directory must put the installer, alone, where the rules say, and that copy must start and tell
# its version.
#
#   installed_program.sh <build dir> <installed path of the installer> <version>   (on the host)
#   installed_program.sh --inside <installer> <version>                            (in the sandbox)
set -euo pipefail

if [[ ${1:-} == --inside ]]; then
    source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
    out=$(mktemp)
    rc=0
    "$2" --version >"$out" 2>&1 || rc=$?
    assert_eq 0 "$rc" "exit code of the installed program's --version; output: $(head -c 2000 "$out")"
    [[ $(head -n 1 "$out") == "Velmo Installer $3 (built on "* ]] || fail "--version printed: $(head -c 2000 "$out")"
    # Run from where it was installed to, it finds what it needs at run time on its own.
    assert_file_exists /var/log/velmo/install/setwright3.log
    echo "installed program ok"
    exit 0
fi

E2E_HOST_SIDE=1 source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
(($# == 3)) || fail "usage: $0 <build dir> <installed path of the installer> <version>"
build=$1
# The staging directory below it is removed: a mistyped argument must not name another one.
[[ -d $build ]] || fail "$build is not a build directory"
installed=$2
version=$3
# Below the build tree, which the sandbox shows at the same path.
stage=$build/install-check
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >"$build/install-check.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$build/install-check.log")"
files=$(cd "$stage" && find . -type f -o -type l)
assert_eq ".$installed" "$files" "files installed"
[[ -x $stage$installed ]] || fail "$installed is not executable"
"$(dirname "${BASH_SOURCE[0]}")/sandbox.sh" "${BASH_SOURCE[0]}" --inside "$stage$installed" "$version"
rm -rf "$stage"
echo "install rules ok"
