#!/usr/bin/env bash
# A record that is root's own and well formed, but names what no loaded build holds as it was
# recorded, runs nothing: a record of the older form, which named its commands (kept aside, and
# refused until the admin gives it up); a record owing an action beyond the build's list; a record
# without the kept copy of its build description (as an earlier version wrote it) whose description
# has changed on the source since (a command now in the recorded place). Once the description is
# back, the record is finished from the build loaded then.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"
readonly MARKER=/var/lib/velmo-marker
readonly DESCRIPTION=/srv/sample/velmo/18.5.0/build.inf3
trust_setup
killed_in_post
cp "$RECORD" "$work/genuine"

nothing_ran() {
    assert_no_file "$MARKER"
    assert_no_file "$POST_LOG"
}

echo "--- a record of the older form, naming a command" >&2
cat >"$RECORD" <<EOF
setwright open work 1
release velmo 18.5.0
command installer install velmo 18.5.0 --components base
repair dpkg --configure -a
post execute 1 touch $MARKER
remains post record patches
end
EOF
chmod 0600 "$RECORD"
run_bounded "${UPDATE[@]}"
assert_ne 0 "$rc" "exit code beside a record of the older form"
untrusted_once "it was written by an earlier version of the installer"
assert_file_contains "$RECORD.unreadable" "touch $MARKER"
# What it owed is unknown: the run is refused naming the kept file and the way out.
kept_refusal() {
    cat "$work/out" "$work/err" >"$work/words"
    assert_file_contains "$work/words" "could not be read and is kept as $RECORD.unreadable"
    assert_file_contains "$work/words" "--abandon-unfinished"
}
kept_refusal
nothing_ran
# And again by the next run: the kept file stands in the ledger until it is given up.
run_bounded "${UPDATE[@]}"
assert_ne 0 "$rc" "exit code of the next update beside the kept record"
kept_refusal
run_bounded "${UPDATE[@]}" --abandon-unfinished
assert_eq 0 "$rc" "exit code of the update that gives the kept record up"
run_bounded list --source "$LOCAL"
assert_eq 0 "$rc" "exit code of the listing after the kept record was given up"
assert_file_contains "$work/err" "Given up by --abandon-unfinished and never taken: the unknown steps that an earlier run owed for /root/.setwright/"
assert_file_contains "$work/err" "$RECORD.unreadable"
nothing_ran

echo "--- a record owing an action beyond the build's list" >&2
sed 's|^\(action post execute\) 0 \(.*\)$|&\n\1 5 \2|' "$work/genuine" >"$RECORD"
chmod 0600 "$RECORD"
grep -q '^action post execute 5 ' "$RECORD" || fail "the record was not changed: $(cat "$RECORD")"
run_bounded "${UPDATE[@]}"
assert_ne 0 "$rc" "exit code beside a record owing an action no build holds"
assert_file_contains "$work/out" "does not hold (post/execute #5 of the build); none of them is run."
nothing_ran

echo "--- a record without a kept description, whose build description has changed since" >&2
cp "$work/genuine" "$RECORD"
rm -rf "$STATE/open-work.d"
cp "$DESCRIPTION" "$work/description"
sed -i "s|exec-cmd=\"/usr/local/sbin/velmo-post\"|exec-cmd=\"touch $MARKER\"|" "$DESCRIPTION"
grep -q "touch $MARKER" "$DESCRIPTION" || fail "the build description was not changed"
run_bounded "${UPDATE[@]}"
assert_ne 0 "$rc" "exit code beside a record of a changed build description"
# Its cause is named: the copy is not kept, not that the description changed; the refusal names
# the ways out that work without it.
assert_file_contains "$work/out" "the copy of its description that they are taken from is not kept beside it"
assert_file_contains "$work/out" "--abandon-unfinished=velmo:18.5.0"
nothing_ran

cp "$work/description" "$DESCRIPTION"
cp "$work/genuine" "$RECORD"
run_bounded "${UPDATE[@]}"
assert_eq 0 "$rc" "exit code of the update with the build description as recorded"
finished_once
assert_no_file "$MARKER"
echo "open work trust: actions no build holds ok"
