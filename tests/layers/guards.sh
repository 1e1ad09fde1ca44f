#!/bin/sh
# The guards of the layers, each with its mirror case. A layer's sources see a stand-in for each
# header of a layer that they do not see (one above, one beside) that stops the compiler: such an
# include fails, one that points down or stays within the layer compiles. The three front ends
# stand side by side. tools/upward-includes.py passes this tree but refuses a copy of it with one
# include pointed up or across, written with ../, or with a folder that has no layer; the build's
# scan refuses the include written with ../ too. tools/upward-calls.py refuses a call across.
# Usage: guards.sh COMPILER BUILD_DIR SOURCE_DIR CMAKE
set -eu
compiler=$1 build=$2 source=$3 cmake=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The include roots of a layer's sources: its stand-ins, then the source tree (the build's, until
# the copy of the tree below has stand-ins of its own).
layer() { echo "-I$build/layer-guards/$1 -I$source/src"; }
# refused LAYER NAME INCLUDE MESSAGE: a source of LAYER with that include fails, for the reason that
# MESSAGE says; compiles LAYER NAME INCLUDE...: a source with those includes compiles.
compile() {
    layer=$1 name=$2
    shift 2
    : > "$work/$name.cpp"
    for header in "$@"; do printf '#include "%s"\n' "$header" >> "$work/$name.cpp"; done
    "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer "$layer") "$work/$name.cpp" 2> "$work/$name.err"
}
refused() {
    layer=$1 name=$2 header=$3 message=$4
    if compile "$layer" "$name" "$header"; then fail "a $layer-layer source includes $header"; fi
    grep -q "$message" "$work/$name.err" || fail "$header failed for another reason in $layer: $(cat "$work/$name.err")"
}
compiles() {
    layer=$1 name=$2
    compile "$@" || fail "a $layer-layer source cannot include $*: $(cat "$work/$name.err")"
}

refused common up installer/Installer.h "installer/Installer.h belongs to a layer above common"
refused components placed inventory/BuildLoader.h "inventory/BuildLoader.h belongs to a layer above components"
compiles common down common/error.h messages/Messages.h
compiles installer top installer/Installer.h inventory/BuildLoader.h common/error.h
# The front ends side by side: none reaches another's headers, each reaches its own and the
# driver's; the driver, below them, reaches none.
refused commandline cl-textui textui/Dialog.h "textui/Dialog.h belongs to textui, a layer beside commandline"
refused commandline cl-webui webui/WebStopRules.h "webui/WebStopRules.h belongs to webui, a layer beside commandline"
refused textui textui-webui webui/WebStopRules.h "webui/WebStopRules.h belongs to webui, a layer beside textui"
refused webui webui-textui textui/Dialog.h "textui/Dialog.h belongs to textui, a layer beside webui"
refused driver driver-textui textui/Dialog.h "textui/Dialog.h belongs to a layer above driver"
compiles textui textui-own textui/Dialog.h driver/FrontEndRegistry.h
compiles webui webui-own webui/WebStopRules.h driver/FrontEndRegistry.h
compiles commandline cl-own driver/FrontEndRegistry.h engine/Run.h

# One pen of the ledger, beside it in common/, and only a run that the engine opened holds one. The
# ledger opened for writing is the engine's alone: a source of a layer below the engine or above it
# that includes it fails, the engine's compiles. No layer makes a pen itself; one handed a pen writes.
refused installer open-installer common/LedgerOpening.h "common/LedgerOpening.h is reserved to engine"
refused run open-run common/LedgerOpening.h "common/LedgerOpening.h is reserved to engine"
refused driver open-driver common/LedgerOpening.h "common/LedgerOpening.h is reserved to engine"
refused webui open-webui common/LedgerOpening.h "common/LedgerOpening.h is reserved to engine"
compiles engine open-engine common/LedgerOpening.h
printf '#include "common/LedgerPen.h"\nvoid f() { LedgerPen pen{std::string()}; pen.happened(OpenWork::POST); }\n' > "$work/pen.cpp"
if "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer installer) "$work/pen.cpp" 2> "$work/pen.err"; then
    fail "an installer-layer source makes a pen of its own"
fi
grep -q "private" "$work/pen.err" || fail "the pen failed for another reason: $(cat "$work/pen.err")"
printf '#include "common/LedgerPen.h"\nvoid f(LedgerPen& pen) { pen.happened(OpenWork::POST); }\n' > "$work/handed.cpp"
"$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer installer) "$work/handed.cpp" ||
    fail "an installer-layer source cannot write with the pen it was handed"
printf '#include "common/LedgerOpening.h"\nvoid f() { LedgerOpening ledger; ledger.pen().happened(OpenWork::POST); }\n' > "$work/opening.cpp"
"$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer engine) "$work/opening.cpp" ||
    fail "the engine cannot open the ledger for writing"
# The key that OpenWork's writes take is the pen's alone: made anywhere else it does not compile.
printf '#include "common/OpenWork.h"\nvoid f() { OpenWork("/x").writeOff(OpenWork::POST, LedgerKey()); }\n' > "$work/key.cpp"
if "$compiler" -std=c++20 -fsyntax-only -DTIXML_USE_STL $(layer engine) "$work/key.cpp" 2> "$work/key.err"; then
    fail "a source outside the pen writes the ledger with a key of its own"
fi
grep -q "LedgerKey" "$work/key.err" || fail "the ledger's write failed for another reason: $(cat "$work/key.err")"
# And no source outside the ledger and its pen names the key or calls the ledger's write on a key it
# got hold of; none outside the engine opens the ledger.
ledger_writes() {
    grep -rnE 'LedgerKey|[.>]change\([^)]*,[^)]*\)|OpenWork::change' "$1/src" --include='*.cpp' --include='*.h' |
        grep -vE "^$1/src/common/(OpenWork|LedgerPen)\.(h|cpp):" || true
    grep -rnE 'LedgerOpening' "$1/src" --include='*.cpp' --include='*.h' |
        grep -vE "^$1/src/(engine/|common/LedgerOpening\.h:|common/LedgerPen\.h:)" || true
}
[ -z "$(ledger_writes "$source")" ] || fail "the ledger is written outside its pen: $(ledger_writes "$source")"

mkdir "$work/tree"
cp -R "$source/src" "$source/cmake" "$work/tree/"
"$source/tools/upward-includes.py" "$work/tree" > "$work/clean.out" 2>&1 || fail "the copy of the tree: $(cat "$work/clean.out")"
# listed FILE INCLUDE [LINE]: the script refuses the tree with INCLUDE added to src/FILE and lists
# it (as LINE when given); the file is as it was afterwards.
listed() {
    cp "$work/tree/src/$1" "$work/kept"
    printf '#include "%s"\n' "$2" >> "$work/tree/src/$1"
    if "$source/tools/upward-includes.py" "$work/tree" > "$work/listed.out" 2>&1; then fail "$2 passed in $1"; fi
    grep -qxF "$1:$(wc -l < "$work/tree/src/$1"): ${3:-$2}" "$work/listed.out" || fail "not listed: $(cat "$work/listed.out")"
    cp "$work/kept" "$work/tree/src/$1"
}
# passes FILE INCLUDE: the same with an include that the script lets pass.
passes() {
    cp "$work/tree/src/$1" "$work/kept"
    printf '#include "%s"\n' "$2" >> "$work/tree/src/$1"
    "$source/tools/upward-includes.py" "$work/tree" > "$work/passes.out" 2>&1 || fail "$2 refused in $1: $(cat "$work/passes.out")"
    cp "$work/kept" "$work/tree/src/$1"
}
listed common/Log.cpp installer/Installer.h
# The build loader is built into the run layer: its header is out of the components' reach.
listed components/QzGroup.cpp inventory/BuildLoader.h
listed textui/TextDialog.cpp webui/WebStopRules.h
passes textui/TextDialog.cpp textui/Dialog.h
listed webui/WebStop.cpp textui/Dialog.h
passes webui/WebStop.cpp webui/WebStopRules.h
listed driver/NonInteractiveFlow.cpp textui/Dialog.h
listed driver/NonInteractiveFlow.cpp webui/WebStopRules.h
passes driver/NonInteractiveFlow.cpp driver/FrontEndRegistry.h
listed driver/Driver.cpp webui/WebStopRules.h
# An include written with ../ is refused wherever it points; written from src/ it passes.
listed engine/Run.cpp ../installer/Installer.h "../installer/Installer.h (written with ../: name it from src/)"
listed engine/Run.cpp installer/../installer/Installer.h \
    "installer/../installer/Installer.h (written with ../: name it from src/)"
passes engine/Run.cpp installer/Installer.h
# The ledger opened for writing: listed wherever it is included but in the engine.
listed installer/Installer.cpp common/LedgerOpening.h "common/LedgerOpening.h (reserved to engine)"
listed driver/Driver.cpp common/LedgerOpening.h "common/LedgerOpening.h (reserved to engine)"
passes engine/Run.cpp common/LedgerOpening.h

# The build's scan of the tree for includes written with ../, on the same copy.
"$cmake" -DSOURCE_DIR="$work/tree" -P "$source/cmake/relative_includes.cmake" > "$work/scan.out" 2>&1 ||
    fail "the build's scan refuses the copy of the tree: $(cat "$work/scan.out")"
cp "$work/tree/src/engine/Run.cpp" "$work/kept"
printf '#include "../installer/Installer.h"\n' >> "$work/tree/src/engine/Run.cpp"
if "$cmake" -DSOURCE_DIR="$work/tree" -P "$source/cmake/relative_includes.cmake" > "$work/scan.out" 2>&1; then
    fail "the build's scan let an include written with ../ pass"
fi
grep -q 'src/engine/Run.cpp: #include "../installer/Installer.h"' "$work/scan.out" || fail "not named: $(cat "$work/scan.out")"
cp "$work/kept" "$work/tree/src/engine/Run.cpp"

# A header of the command line's own, beside its flow: the stand-ins made for the copy keep it
# from the other front ends and from the driver, and the command line's sources reach it.
printf '#pragma once\nvoid command_line_only();\n' > "$work/tree/src/driver/NonInteractiveFlow.h"
"$cmake" -DSETWRIGHT_TREE="$work/tree" -DSETWRIGHT_GUARDS="$work/guards" -P "$source/cmake/layer_guards.cmake" ||
    fail "the stand-ins of the copy of the tree"
layer() { echo "-I$work/guards/$1 -I$work/tree/src"; }
refused textui textui-cl driver/NonInteractiveFlow.h "driver/NonInteractiveFlow.h belongs to commandline, a layer beside textui"
refused webui webui-cl driver/NonInteractiveFlow.h "driver/NonInteractiveFlow.h belongs to commandline, a layer beside webui"
refused driver driver-cl driver/NonInteractiveFlow.h "driver/NonInteractiveFlow.h belongs to a layer above driver"
compiles commandline cl-header driver/NonInteractiveFlow.h
listed textui/TextDialog.cpp driver/NonInteractiveFlow.h
listed webui/WebStop.cpp driver/NonInteractiveFlow.h
listed driver/Driver.cpp driver/NonInteractiveFlow.h
passes driver/NonInteractiveFlow.cpp driver/NonInteractiveFlow.h
rm "$work/tree/src/driver/NonInteractiveFlow.h"

printf 'void f(OpenWork& w, LedgerKey k) { w.writeOff(OpenWork::POST, k); }\n' >> "$work/tree/src/run/MicroUpdateManager.cpp"
ledger_writes "$work/tree" | grep -q "^$work/tree/src/run/MicroUpdateManager.cpp:" ||
    fail "a ledger write planted in the run layer passed: $(ledger_writes "$work/tree")"
sed -i '$d' "$work/tree/src/run/MicroUpdateManager.cpp"
printf 'void f(OpenWork& w) { w.change({}, {}); }\n' >> "$work/tree/src/installer/Installer.cpp"
ledger_writes "$work/tree" | grep -q "^$work/tree/src/installer/Installer.cpp:" ||
    fail "a ledger write with a key made in place passed: $(ledger_writes "$work/tree")"
sed -i '$d' "$work/tree/src/installer/Installer.cpp"
printf 'LedgerOpening opened;\n' >> "$work/tree/src/driver/Driver.cpp"
ledger_writes "$work/tree" | grep -q "^$work/tree/src/driver/Driver.cpp:" ||
    fail "a ledger opened for writing in the driver passed: $(ledger_writes "$work/tree")"
sed -i '$d' "$work/tree/src/driver/Driver.cpp"
[ -z "$(ledger_writes "$work/tree")" ] || fail "the copy of the tree writes the ledger outside its pen"
mkdir "$work/tree/src/elsewhere"
if "$source/tools/upward-includes.py" "$work/tree" > "$work/folder.out" 2>&1; then fail "a folder without a layer passed"; fi
grep -q "^src/elsewhere:" "$work/folder.out" || fail "not listed: $(cat "$work/folder.out")"
rmdir "$work/tree/src/elsewhere"

# The calls: tools/upward-calls.py on the archives of three small layers, the driver and two front
# ends. A front end's call of the driver passes; its call of the other front end is listed.
mkdir "$work/calls"
calls() {
    printf '%s\n' "$2" > "$work/calls/$1.cpp"
    "$compiler" -c -o "$work/calls/$1.o" "$work/calls/$1.cpp" || fail "compiling the $1 archive"
    ar rcs "$work/calls/libsetwright_$1.a" "$work/calls/$1.o"
}
calls driver 'void shared_service() {}'
calls textui 'void shared_service(); void wizard_page() {} void wizard() { shared_service(); }'
calls webui 'void shared_service(); void web_page() {} void web() { shared_service(); }'
"$source/tools/upward-calls.py" "$work/calls" "$work/tree" > "$work/calls.out" 2>&1 ||
    fail "calls of the layer below refused: $(cat "$work/calls.out")"
calls webui 'void shared_service(); void wizard_page(); void web() { shared_service(); wizard_page(); }'
if "$source/tools/upward-calls.py" "$work/calls" "$work/tree" > "$work/calls.out" 2>&1; then
    fail "a call from web mode into the text wizard passed"
fi
grep -q "^webui: webui.o uses wizard_page() of layer textui$" "$work/calls.out" || fail "not listed: $(cat "$work/calls.out")"
echo "guards hold"
