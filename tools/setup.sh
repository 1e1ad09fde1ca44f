#!/usr/bin/env bash
# Installs every build and test dependency from Debian. Safe to run again.
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config git
    libboost-program-options1.74-dev libboost-regex1.74-dev libboost-filesystem1.74-dev
    libboost-thread1.74-dev libboost-date-time1.74-dev libboost-system1.74-dev libboost1.74-dev
    libtinyxml-dev libexpat1-dev libcurl4-openssl-dev libssl-dev libpam0g-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-tidy-14 lld
    util-linux iproute2 procps python3 dpkg-dev locales
    libsolv-tools apt apt-utils lz4 rpm createrepo-c gnupg openssl ca-certificates tmux less
    curl
    # the web interface's images are drawn at build time; prototype.js is embedded from Debian's copy
    librsvg2-bin python3-pil libjs-prototype
    # the browser tests: headless Chromium driven by Selenium, PAM checked through pam_wrapper
    chromium chromium-driver python3-selenium libpam-wrapper
    # the web-mode tests read the back end's XML answers with xmllint
    libxml2-utils
    # the kill tests stop the installer under gdb right after a chosen change of its ledger
    gdb
    # a peer of the resolver benchmark (tools/bench.sh), which CI does not run
    dnf
)
# Only the HTTP server's load benchmark (tools/bench_httpd.sh) needs these; CI does not.
if [ "${1:-}" = --bench ]; then
    packages+=(wrk nginx-light lighttpd lighttpd-mod-openssl)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The message tests switch to German; the end-to-end tests run in every translated language.
locales=(de_DE es_ES fr_FR it_IT ja_JP nl_NL ru_RU zh_CN zh_TW pl_PL pt_BR ko_KR)
need=()
for name in "${locales[@]}"; do
    locale -a 2>/dev/null | grep -qx "$name.utf8" || need+=("$name")
done
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    for name in "${need[@]}"; do
        "${sudo[@]}" sed -i -E "s/^# *($name.UTF-8 UTF-8)/\\1/" /etc/locale.gen
    done
    "${sudo[@]}" locale-gen
fi
