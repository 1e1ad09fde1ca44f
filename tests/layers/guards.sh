#!/bin/sh
# The two guards of the layers, each with its mirror case. A lower layer's sources see a stand-in
# for each header of a higher layer that stops the compiler: an include that points up fails, one
# that points down or within the layer compiles. And
# tools/upward-includes.py passes this tree but refuses a copy of it with one include pointed up,
# or with a folder that has no layer.
# Usage: guards.sh COMPILER BUILD_DIR SOURCE_DIR
set -eu
compiler=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '#include "installer/Installer.h"\n' > "$work/up.cpp"
# The include roots of a layer's sources: its stand-ins, then the source tree.
layer() { echo "-I$build/layer-guards/$1 -I$source/src"; }
if "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer common) "$work/up.cpp" 2> "$work/up.err"; then
    fail "a common-layer source includes installer/Installer.h"
fi
grep -q "installer/Installer.h belongs to a layer above common" "$work/up.err" ||
    fail "the upward include failed for another reason: $(cat "$work/up.err")"
printf '#include "inventory/BuildLoader.h"\n' > "$work/placed.cpp"
if "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer components) "$work/placed.cpp" 2> "$work/placed.err"; then
    fail "a components-layer source includes the build loader, which the run layer builds"
fi
grep -q "inventory/BuildLoader.h belongs to a layer above components" "$work/placed.err" ||
    fail "the build loader's header failed for another reason: $(cat "$work/placed.err")"
printf '#include "common/error.h"\n#include "messages/Messages.h"\n' > "$work/down.cpp"
"$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer common) "$work/down.cpp" ||
    fail "a common-layer source cannot include its own layer's headers"
printf '#include "installer/Installer.h"\n#include "inventory/BuildLoader.h"\n#include "common/error.h"\n' > "$work/top.cpp"
"$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer installer) "$work/top.cpp" ||
    fail "an installer-layer source cannot include the installer's and a lower layer's headers"

# One writer of the ledger: the key that OpenWork's writes take is made by the engine's writer alone.
# A call from any other layer does not compile; the same call in the engine's writer does.
printf '#include "common/OpenWork.h"\nvoid f() { OpenWork("/x").writeOff(OpenWork::POST, LedgerKey()); }\n' > "$work/key.cpp"
if "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer installer) "$work/key.cpp" 2> "$work/key.err"; then
    fail "an installer-layer source writes the ledger"
fi
grep -q "LedgerKey" "$work/key.err" || fail "the ledger's write failed for another reason: $(cat "$work/key.err")"
printf '#include "common/OpenWork.h"\nnamespace engine {\nclass LedgerWriter {\n    void f() { OpenWork("/x").writeOff(OpenWork::POST, LedgerKey()); }\n};\n}\n' > "$work/writer.cpp"
"$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer engine) "$work/writer.cpp" ||
    fail "the engine's writer cannot write the ledger"
# And no source outside the engine and the ledger's own files names the key, or calls the ledger's
# write on whatever key it got hold of.
ledger_writes() {
    grep -rnE 'LedgerKey|[.>]change\([^)]*,[^)]*\)|OpenWork::change' "$1/src" --include='*.cpp' --include='*.h' |
        grep -vE "^$1/src/(engine/|common/OpenWork\.(h|cpp):)" || true
}
[ -z "$(ledger_writes "$source")" ] || fail "the ledger is written outside the engine: $(ledger_writes "$source")"

mkdir "$work/tree"
cp -R "$source/src" "$source/cmake" "$work/tree/"
"$source/tools/upward-includes.py" "$work/tree" > "$work/clean.out" 2>&1 || fail "the copy of the tree: $(cat "$work/clean.out")"
printf '#include "installer/Installer.h"\n' >> "$work/tree/src/common/Log.cpp"
if "$source/tools/upward-includes.py" "$work/tree" > "$work/up.out" 2>&1; then fail "an upward include passed"; fi
grep -q "^common/Log.cpp:[0-9]*: installer/Installer.h$" "$work/up.out" || fail "not listed: $(cat "$work/up.out")"
sed -i '$d' "$work/tree/src/common/Log.cpp"
# The build loader is built into the run layer: its header is out of the components' reach.
printf '#include "inventory/BuildLoader.h"\n' >> "$work/tree/src/components/QzGroup.cpp"
if "$source/tools/upward-includes.py" "$work/tree" > "$work/placed.out" 2>&1; then fail "the build loader's header passed"; fi
grep -q "^components/QzGroup.cpp:[0-9]*: inventory/BuildLoader.h$" "$work/placed.out" || fail "not listed: $(cat "$work/placed.out")"
sed -i '$d' "$work/tree/src/components/QzGroup.cpp"
printf 'void f(OpenWork& w, LedgerKey k) { w.writeOff(OpenWork::POST, k); }\n' >> "$work/tree/src/run/MicroUpdateManager.cpp"
ledger_writes "$work/tree" | grep -q "^$work/tree/src/run/MicroUpdateManager.cpp:" ||
    fail "a ledger write planted in the run layer passed: $(ledger_writes "$work/tree")"
sed -i '$d' "$work/tree/src/run/MicroUpdateManager.cpp"
printf 'void f(OpenWork& w) { w.change({}, {}); }\n' >> "$work/tree/src/installer/Installer.cpp"
ledger_writes "$work/tree" | grep -q "^$work/tree/src/installer/Installer.cpp:" ||
    fail "a ledger write with a key made in place passed: $(ledger_writes "$work/tree")"
sed -i '$d' "$work/tree/src/installer/Installer.cpp"
[ -z "$(ledger_writes "$work/tree")" ] || fail "the copy of the tree writes the ledger outside the engine"
mkdir "$work/tree/src/elsewhere"
if "$source/tools/upward-includes.py" "$work/tree" > "$work/folder.out" 2>&1; then fail "a folder without a layer passed"; fi
grep -q "^src/elsewhere:" "$work/folder.out" || fail "not listed: $(cat "$work/folder.out")"
echo "guards hold"
