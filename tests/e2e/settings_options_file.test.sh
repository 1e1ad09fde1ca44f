#!/usr/bin/env bash
# The options file in root's home: a private directory and file, values of other products kept,
# secrets left out, and a plain file in the directory's place left alone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SAVE=$SETWRIGHT_BUILD_DIR/test-programs/settings_save
readonly DIR=/root/.setwright
readonly FILE=$DIR/options.ini

rm -rf "$DIR"
umask 0022
out=$("$SAVE" 'first value')
assert_eq $'saved\numask 0022' "$out" "save output"
assert_eq 700 "$(stat -c %a "$DIR")" "mode of the options directory"
assert_eq 600 "$(stat -c %a "$FILE")" "mode of the options file"
assert_eq $'[p]\nname="first value"\n\n\n\n.' "$(cat "$FILE"; echo .)" "options file"
assert_file_not_contains "$FILE" "secret-value"

# Another product's section stays; this product's section is written anew.
printf '[other]\nkept="1"\n[p]\nname="old"\n' >"$FILE"
"$SAVE" second >/dev/null
assert_eq $'[other]\nkept="1"\n\n\n\n[p]\nname="second"\n\n\n\n.' "$(cat "$FILE"; echo .)" "options file with another product"

# A plain file where the directory should be: nothing is written, and the run says why.
rm -rf "$DIR"
echo "not a directory" >"$DIR"
out=$("$SAVE" third 2>&1)
[[ $out == *"ERROR: path $DIR exists, but it is not directory"* ]] || fail "no error line in: $out"
assert_eq "not a directory" "$(cat "$DIR")" "the plain file"
