#!/usr/bin/env bash
# A sandbox starts with none of the installer's and the product's own state, whatever the machine
# it copies holds: here the outer sandbox plays a host where the installer once ran (its log,
# cache, settings, lock, the panel's trees and the package-tool files it writes), and a sandbox
# started inside it sees none of that, while the outer one keeps it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly STATE_FILES=(/var/log/velmo/install/setwright3.log /var/cache/quorvatel_installer/repodata/x
    /var/quorvatel/feedback-enabled /var/lib/velmo/patches.log /root/.setwright/options.ini /root/.setwrightrc
    /root/.config/.setwrightrc /root/quorvatel/velmo/x /etc/velmo/velmo.conf /etc/init.d/vmz /opt/vmz/bin/x
    /usr/local/vmz/bin/extension /etc/apt/sources.list.d/50qx_setwright.list
    /etc/apt/auth.conf.d/50qx_setwright.conf /etc/apt/keyrings/setwright-products.gpg /etc/apt/sources.list.qz_back
    /etc/yum.repos.d/setwright-sources.repo /etc/sysconfig/rhn/sources.qzback /tmp/vmz-installer.lock)
for path in "${STATE_FILES[@]}"; do
    mkdir -p "$(dirname "$path")"
    echo "left by a run on the host" >"$path"
done

# The inner script reports what it sees of that state; it is started from a directory the inner
# sandbox shows (the script's own).
checks=$(mktemp -d /var/tmp/product-state.XXXXXX)
cat >"$checks/inner.sh" <<'INNER'
seen=0
for path in "$@"; do
    if [[ -e $path ]]; then
        echo "seen: $path"
        seen=1
    fi
done
# The sandbox works as before: the overlay still shows the rest of the machine.
[[ -e /etc/apt/sources.list.d && -e /var/log && -e /root ]] || { echo "the overlay lost the machine's tree"; seen=1; }
exit "$seen"
INNER
rc=0
"$E2E_DIR/sandbox.sh" "$checks/inner.sh" "${STATE_FILES[@]}" >"$checks/out" 2>&1 || rc=$?
assert_eq 0 "$rc" "exit code of the inner sandbox; it reported: $(cat "$checks/out")"

# Nothing of the outer one was taken away.
for path in "${STATE_FILES[@]}"; do
    assert_file_contains "$path" "left by a run on the host"
done
echo "product state ok"
