#!/usr/bin/env bash
# The README's installation with a full /etc/velmo: velmo-core never unpacks, while the packages
# that need it may be left unpacked without it. While the space is missing, the repair fails and
# names the installer's command that repairs first (never a package tool's, which outside a run
# lacks the product's repository); that command, pasted once the space is freed, works. An update never asks for an option that update rejects. Mirror case: the
# same command with the space freed, without the pasted command, finishes the installation itself
# (the repair installs what the unpacked packages need, as apt-get --fix-broken install does).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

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
        # The same command while the space is missing: the repair fails. It names the installer's
        # commands that repair first, never a package tool's, which outside a run lacks the product's
        # repository (apt would offer to remove what only that repository holds).
        flow_run 1 "${INSTALL[@]}"
        assert_file_contains "$work/out" "the repair could not finish them"
        assert_file_not_contains "$work/out" "apt-get --fix-broken"
        command=$(sed -n 's/^  - run that earlier command again: \(.*\) (it installs.*$/\1/p' "$work/out")
        [[ -n $command ]] || fail "no command to paste: $(cat "$work/out")"
        rm /etc/velmo/.filler
        # Pasted into a root shell, the password typed where the placeholder stands.
        bash -c "${command//<the password>/Demo-pass-1}" </dev/null >"$work/pasted" 2>&1 ||
            fail "the pasted command failed: $(cat "$work/pasted")"
        complete "the pasted command"
    else
        rm /etc/velmo/.filler
        flow_run 0 "${INSTALL[@]}"
        complete "the same command after the way out $way"
    fi
    umount /etc/velmo
done
echo "flow preset full etc ok"
