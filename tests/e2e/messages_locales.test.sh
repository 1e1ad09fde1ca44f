#!/usr/bin/env bash
# Under a Japanese or Dutch LANG the command help and the report of a failing command are in that
# language; a locale name the catalogs do not know leaves them English.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)

# locale | a line of 'help install' | the report line of an unknown command
cases=(
    "ja_JP.UTF-8|使用方法：installer install [SELECTOR ...]|  製品 ID       例： 'velmo'|ERROR: 不明なコマンド：frobnicate"
    "nl_NL.UTF-8|Gebruiker: installer install [SELECTOR ...]| productkenmerk,     b.v. 'velmo'|ERROR: Onbekende opdracht: frobnicate"
    "nl_NL.utf8|Usage: installer install [SELECTOR ...]|  product ID,       e.g. 'velmo'|ERROR: Unknown command: frobnicate"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r locale first selector report <<<"$entry"
    env -u LC_ALL LANG="$locale" "$INSTALLER" help install >"$work/help" 2>"$work/help.err"
    line=$(head -n 1 "$work/help")
    [[ $line == "$first"* ]] || fail "first line of the help under $locale: $line"
    grep -qxF -- "$selector" "$work/help" || fail "no line '$selector' in the help under $locale"

    rc=0
    env -u LC_ALL LANG="$locale" "$INSTALLER" frobnicate >"$work/run" 2>&1 || rc=$?
    assert_eq 1 "$rc" "exit code of an unknown command under $locale"
    assert_file_contains "$work/run" "$report"
done
echo "locale texts ok"
