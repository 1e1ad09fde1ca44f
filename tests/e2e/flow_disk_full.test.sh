#!/usr/bin/env bash
# A full file system under the command-line flow, for each place the installation writes to: the
# package archives (apt-get's download), dpkg's database (the architecture registration) and the
# product's configuration (the patch). Each run ends with the one message that names the full file
# system, where it is mounted and the path, with no advice that another command or support would
# help, and never says that all patches were applied; where dpkg left packages unfinished, it names
# them and says that the next run finishes them. Once space is freed, the same command succeeds.
# A full log file system does not stop a run; it is told once.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly SECRET=S3cret-hunter2
flow_setup
# Served over HTTP: apt-get downloads the packages into its archives rather than reading them in place.
sample_source_serve /srv/sample
readonly INSTALL=(install velmo 18.0.0 --components base --options "admin-password=$SECRET" --source "$SAMPLE_URL")

# ends_full <dir> <path>: the run's message names the file system over dir and the path on it (or
# a file below that path that the tool named).
ends_full() {
    assert_file_contains "$work/out" "The file system that holds $2"
    assert_file_contains "$work/out" " is full: full-${1##*/} (mounted on $1). \
Space must be freed on it before the installation can go on."
    for advice in "technical support" "inoperable" "add-architecture" "All patches were applied." \
        "Not all packages were installed."; do
        assert_file_not_contains "$work/out" "$advice"
        assert_file_not_contains "$work/err" "$advice"
    done
}

# --- the package archives and dpkg's database: nothing is installed --------------------------------
for dir in /var/cache/apt/archives /var/lib/dpkg; do
    fill "$dir"
    flow_run 1 "${INSTALL[@]}"
    ends_full "$dir" "$dir"
    umount "$dir"
    no_velmo_installed
done

# --- the product's configuration in the package step: dpkg leaves packages unfinished -------------
# The run names what dpkg left unpacked but not configured and says that the next run finishes it,
# without the general advice; once space is freed, the same command does.
mkdir -p /etc/velmo
fill /etc/velmo
flow_run 1 "${INSTALL[@]}" --skip-patch
ends_full /etc/velmo /etc/velmo
assert_file_contains "$work/out" "dpkg left these packages unpacked but not configured: velmo-common"
assert_file_contains "$work/out" "Once the space is freed, the next run of the installer configures them first: \
run the same command again."
for vague in "Please resolve this issue" "try to install the packages again"; do
    assert_file_not_contains "$work/out" "$vague"
    assert_file_not_contains "$work/err" "$vague"
done
umount /etc/velmo

# --- the product's configuration: the packages are in, the patch is not ----------------------------
flow_run 0 "${INSTALL[@]}" --skip-patch
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
readonly CONF=/etc/velmo/velmo.conf
before=$(cat "$CONF")
fill /etc/velmo
flow_run 1 update --source "$SAMPLE_URL"
ends_full /etc/velmo "$CONF"
assert_file_contains "$work/out" "can't apply patch velmo-18.0.0~patch1"
assert_eq "$before" "$(cat "$CONF")" "configuration after the failed patch"
[[ ! -e /root/.setwright/microupdates.xml ]] || assert_file_not_contains /root/.setwright/microupdates.xml '<patch version="1"'
# Space freed: the same command applies the patch.
rm /etc/velmo/.filler
flow_run 0 update --source "$SAMPLE_URL"
cmp -s /srv/sample/velmo/18.0.0/files/velmo.conf "$CONF" || fail "the patch's file is not in place"
assert_file_contains "$LOG" "All patches were applied."
umount /etc/velmo

# --- the log's file system: the run goes on and says once that its log misses lines --------------
# Without the earlier log: the free rest of its last page would take the first lines.
rm -f "$LOG"
fill /var/log/velmo/install
flow_run 0 list --source "$SAMPLE_URL"
assert_eq 1 "$(grep -c "Can't write the log file $LOG: No space left on device." "$work/err")" \
    "reports of the log that cannot be written"
# Nothing of the run holds the file system.
umount /var/log/velmo/install
echo ok
