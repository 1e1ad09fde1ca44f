# shellcheck shell=bash disable=SC2034,SC2154  # names for the scripts that source this; work and LOCAL
# come from flow_lib.sh
# The patch's follow-ups owed in the ledger: velmo 18.5.0's build gets a post-patch action, and the
# panel's service script is there; each can be made to fail while a flag file lies in /run. Source
# it after lib.sh, sample_source.sh and flow_lib.sh; it sets the sample source up.
#   runs LOG             # how many times the action or the restart ran
#   words                # the last run's stdout and stderr, in $work/words
#   refused_for STEPS    # the last run was refused for the owed STEPS, naming the earlier command,
#                        # the ledger and the ways out
#   given_up_named STEPS # list and --query-status name STEPS as given up

readonly POST_PATCH_FAILS=/run/velmo-post-patch-fails
readonly RESTART_FAILS=/run/velmo-restart-fails
readonly POST_PATCH_LOG=/var/lib/velmo-post-patch.log
readonly RESTART_LOG=/var/lib/velmo-restarts.log
readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly GIVEN_UP="Given up by --abandon-unfinished and never taken: the"
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
UPDATE=(update --source "$LOCAL")

flow_setup
mkdir -p /etc/init.d
cat >/usr/local/sbin/velmo-post-patch <<EOS
#!/bin/sh
echo ran >>$POST_PATCH_LOG
[ ! -e $POST_PATCH_FAILS ]
EOS
cat >/etc/init.d/vmz <<EOS
#!/bin/sh
echo "\$*" >>$RESTART_LOG
[ ! -e $RESTART_FAILS ]
EOS
chmod +x /usr/local/sbin/velmo-post-patch /etc/init.d/vmz
sed -i 's|^\(  <component name="base".*\)$|  <bootstrapper><action sequence="post" stage="post-patch" exec-cmd="/usr/local/sbin/velmo-post-patch"/></bootstrapper>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q velmo-post-patch /srv/sample/velmo/18.5.0/build.inf3 || fail "the post-patch action was not added"

refused_for() {
    words
    assert_file_contains "$work/words" "installer install velmo 18.5.0 --components base --source $LOCAL) left"
    assert_file_contains "$work/words" "$1"
    assert_file_contains "$work/words" "recorded in $RECORD"
    assert_file_contains "$work/words" "--abandon-unfinished"
    assert_file_exists "$RECORD"
}

given_up_named() {
    flow_run 0 list --source "$LOCAL"
    words
    assert_file_contains "$work/words" "$GIVEN_UP $1 that an earlier run owed for velmo 18.5.0"
    assert_file_contains "$work/words" "--clear-abandoned"
    "$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
    assert_file_contains "$work/status" "$GIVEN_UP $1 that an earlier run owed for velmo 18.5.0"
}
