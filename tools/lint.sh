#!/usr/bin/env bash
# Runs clang-tidy (the .clang-tidy at the root) on the C++ files changed against a base branch,
# with the compile commands of a build. Not a CI gate: a developer's check before a merge.
# Usage: tools/lint.sh [BUILD_DIR]   (LINT_BASE names the base, main by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
base=${LINT_BASE:-main}
tidy=${CLANG_TIDY:-clang-tidy-14}
cd "$root"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "no $build/compile_commands.json: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
fi

# Changed files, committed since the base or not yet committed; a changed header brings its source.
mapfile -t changed < <({
    git diff --name-only --diff-filter=d "$(git merge-base HEAD "$base")" -- '*.cpp' '*.h'
    git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'
} | sort -u)
files=()
for f in "${changed[@]}"; do
    case $f in
        *.h) f=${f%.h}.cpp ;;
    esac
    [ -f "$f" ] || continue
    # Only files that the build compiles have compile commands.
    grep -qF "\"file\": \"$root/$f\"" "$build/compile_commands.json" || continue
    files+=("$f")
done
if [ ${#files[@]} -eq 0 ]; then
    echo "no changed C++ files to check"
    exit 0
fi
printf '%s\n' "${files[@]}" | sort -u |
    xargs -P "${LINT_JOBS:-3}" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
