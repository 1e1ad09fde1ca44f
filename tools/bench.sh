#!/usr/bin/env bash
# Builds the benchmarks (Release, no sanitizers, in build-bench) and runs them on this machine's
# APT lists: the package-model and resolver benchmark against testsolv and apt-get --simulate, and
# the package-source benchmark (yum metadata made from the same lists against rpmmd2solv, and the
# dpkg database reader against dpkg-query).
# Writes only into build-bench and a private temporary directory. The resolver benchmark also
# runs the requests on the same packages as a yum repository, against testsolv and dnf; the
# install-sequence benchmark groups long dependency chains and cycles, against testsolv.
# Every run checks the readers' contents digests against those of earlier runs of the same input,
# kept in build-bench/digests (remove it after a change meant to alter what a reader makes), and
# fails when one differs. SETWRIGHT_BENCH_EXPECT="cache=HEX dpkg=HEX yum-contents=HEX yum-map=HEX"
# checks against digests given (printed by a run of the code before a change, on the same input).
# A resolver answer that differs from testsolv's where the version rules agree fails the run too.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSETWRIGHT_BENCH=ON -DSETWRIGHT_SANITIZE=OFF -DSETWRIGHT_TESTS=OFF >/dev/null
ninja -C "$root/build-bench" resolver_bench yum_bench install_sequence_bench >/dev/null

for tool in testsolv rpmmd2solv apt-get zcat dpkg-query; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (libsolv-tools, apt, gzip, dpkg)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/setwright-bench.XXXXXXXX")
# SETWRIGHT_BENCH_KEEP=1 keeps the data and the resolver log for a look afterwards.
if [ "${SETWRIGHT_BENCH_KEEP:-0}" = 1 ]; then echo "bench: keeping $work"; else trap 'rm -rf -- "$work"' EXIT; fi

# A private APT state over copies of the same lists and status.
apt="$work/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/etc/sources.list.d" \
    "$apt/etc/apt.conf.d" "$apt/etc/preferences.d" "$apt/log" "$work/plain"
: >"$apt/etc/sources.list"
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do cp -- "$f" "$apt/etc/sources.list.d/"; done
[ -s /etc/apt/sources.list ] && cp /etc/apt/sources.list "$apt/etc/sources.list"
cp /var/lib/dpkg/status "$work/status"
lists=()
for f in /var/lib/apt/lists/*_Packages /var/lib/apt/lists/*_Packages.*; do
    cp -- "$f" "$apt/lists/"
    base=$(basename -- "$f")
    plain="$work/plain/${base%_Packages*}_Packages"
    /usr/lib/apt/apt-helper cat-file "$f" >"$plain"
    lists+=("$plain")
done
for f in /var/lib/apt/lists/*Release; do cp -- "$f" "$apt/lists/"; done
[ ${#lists[@]} -gt 0 ] || { echo "bench: no APT lists; run apt-get update first" >&2; exit 1; }
arch=$(dpkg --print-architecture)
cat >"$apt/apt.conf" <<CONF
Dir::Etc "$apt/etc/";
Dir::Etc::parts "apt.conf.d";
Dir::Etc::preferencesparts "preferences.d";
Dir::State "$apt/";
Dir::State::Lists "$apt/lists/";
Dir::State::status "$work/status";
Dir::Cache "$apt/cache/";
Dir::Log "$apt/log/";
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Install-Suggests "false";
Debug::NoLocking "true";
CONF

resolver_expect=() yum_expect=()
for e in ${SETWRIGHT_BENCH_EXPECT:-}; do
    case $e in
    yum-*) yum_expect+=(--expect "${e#yum-}") ;;
    *) resolver_expect+=(--expect "$e") ;;
    esac
done
digests="$root/build-bench/digests"
status=0
"$root/build-bench/bench/resolver_bench" --work "$work" --status "$work/status" \
    --apt-config "$apt/apt.conf" --arch "$arch" --digests "$digests" "${resolver_expect[@]}" "${lists[@]}" || status=1

mkdir -p "$work/yum"
echo
"$root/build-bench/bench/yum_bench" --work "$work/yum" --digests "$digests" "${yum_expect[@]}" "${lists[@]}" || status=1
echo
"$root/build-bench/bench/install_sequence_bench" || status=1
[ $status = 0 ] || echo "bench: FAILED (a digest or an answer above differs)" >&2
exit $status
