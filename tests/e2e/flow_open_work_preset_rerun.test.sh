#!/usr/bin/env bash
# A new user stops the README's installation with Ctrl-C (in the post action, or while dpkg
# configures a package) and runs the same command again from the shell's history: whatever form
# selected the components, here a preset, the re-run finishes what the stopped run left (the post
# action once, the patch applied, the record gone) instead of refusing the preset of a product that
# is installed by now.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly HOLDS=/run/open-work
readonly GATE=/run/velmo-gate
readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly DEFERRED="The package tool is installing; stopping when it has finished"
flow_setup
mkdir -p "$HOLDS" "$GATE"

add_held_post_action "$HOLDS/post" "$POST_LOG"

INSTALL=(install velmo 18.5.0 --preset Web --options port=8080 admin-password=Demo-pass-1 --source "$LOCAL")

# fifo_of STEP and mark_of STEP: where the held step waits and the mark it writes once it does.
fifo_of() { if [[ $1 == package ]]; then echo "$GATE/velmo-core.postinst"; else echo "$HOLDS/post"; fi; }
mark_of() { if [[ $1 == package ]]; then echo "$GATE/velmo-core.postinst.reached"; else echo "$HOLDS/post.pid"; fi; }

for step in post package; do
    echo "--- Ctrl-C in the $step step, then the same command again" >&2
    dpkg -P velmo-dns velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    rm -f "$RECORD" /root/.setwright/microupdates.xml "$POST_LOG" "$PATCH_LOG" "$HOLDS"/* "$GATE"/*
    mkfifo "$(fifo_of "$step")"
    setsid "$INSTALLER" "${INSTALL[@]}" </dev/null >"$work/out" 2>"$work/err" &
    pid=$!
    wait_until 300 reached "$(mark_of "$step")" "$pid" "the $step step was held"
    kill -INT -- "-$pid"
    # The package tool's run says that it waits; the post action runs on in its own process group.
    [[ $step != package ]] || wait_until 120 grep -qF "$DEFERRED" "$work/err"
    kill -0 "$pid" 2>/dev/null || fail "the run did not wait for the $step step after Ctrl-C"
    echo go 1<>"$(fifo_of "$step")"
    rm -f "$(fifo_of "$step")"
    rc=0
    wait "$pid" || rc=$?
    assert_eq 1 "$rc" "exit code after Ctrl-C in the $step step"
    assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
    assert_eq "remains record patches" "$(grep '^remains' "$RECORD")" "steps owed after Ctrl-C in the $step step"

    flow_run 0 "${INSTALL[@]}"
    assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first"
    assert_file_not_contains "$work/out" "An installation type can be selected only for a product that is not installed yet"
    assert_no_file "$RECORD"
    assert_eq "done" "$(cat "$POST_LOG")" "post action runs after the re-run"
    assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands after the re-run"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-web 18.5.0-1"
    audit_clean "the re-run after Ctrl-C in the $step step"
done
echo "flow open work preset re-run ok"
