#!/usr/bin/env bash
# The README's installation with a full /etc/velmo: velmo-core never unpacks, while the packages
# that need it may be left unpacked without it. While the space is missing, the repair fails and
# names a command; that command, pasted once the space is freed, works, and so does the same
# installation after it. An update never asks for an option that update rejects. Mirror case: the
# same command with the space freed, without the pasted command, finishes the installation itself
# (the repair installs what the unpacked packages need, as apt-get --fix-broken install does).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly RECORD=/root/.setwright/open-work
flow_setup
# Served over HTTP, as the README's demo does.
sample_source_serve /srv/sample
INSTALL=(install velmo 18.5.0 --preset Web --options port=8080 admin-password=Demo-pass-1 --source "$SAMPLE_URL")

complete() {
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-web 18.5.0-1"
    assert_no_file "$RECORD"
    audit_clean "$1"
}

for way in pasted same; do
    echo "--- the README's installation with a full /etc/velmo, then the way out: $way" >&2
    dpkg -P velmo-dns velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    rm -rf "$RECORD" /root/.setwright/microupdates.xml /root/.setwright/options.ini /etc/velmo
    mkdir -p /etc/velmo
    fill /etc/velmo
    flow_run 1 "${INSTALL[@]}"
    assert_file_contains "$work/out" "The file system that holds /etc/velmo"
    [[ $(dpkg-query -W -f '${db:Status-Abbrev}' velmo-core 2>/dev/null) != "ii " ]] || fail "velmo-core was installed"

    # An update while the space is missing: the password that the installation was given is not
    # kept, and update takes no option for it: it names the settings file, never --set-option.
    flow_run 1 update --source "$SAMPLE_URL"
    assert_file_contains "$work/out" "The setting 'admin-password'"
    assert_file_contains "$work/out" "Give it in /root/.setwright/options.ini: a line admin-password=<value> in the \
section [velmo]"
    assert_file_not_contains "$work/out" "--set-option"
    assert_file_not_contains "$work/err" "--set-option"

    if [[ $way == pasted ]]; then
        # The same command while the space is missing: the repair fails and names its command.
        flow_run 1 "${INSTALL[@]}"
        assert_file_contains "$work/out" "could not be repaired. Run this command as root"
        command=$(grep -A1 "could not be repaired. Run this command as root" "$work/out" | tail -n 1)
        assert_eq "dpkg --configure -a; apt-get --fix-broken install" "$command" "the repair's command"
        rm /etc/velmo/.filler
        # Pasted into a root shell, with apt's question answered yes.
        bash -c "$command" < <(yes) >"$work/pasted" 2>&1 || fail "the pasted command failed: $(cat "$work/pasted")"
        audit_clean "the pasted command"
    else
        rm /etc/velmo/.filler
    fi
    flow_run 0 "${INSTALL[@]}"
    complete "the same command after the way out $way"
    umount /etc/velmo
done
echo "flow preset full etc ok"
