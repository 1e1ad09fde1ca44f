#!/usr/bin/env bash
# A product installed from a real browser (headless Chromium through Selenium) against the
# installer in web mode with a hostile variant of the sample source: the one-time secret login,
# the summary, the product and release (its caution), the installation type, the component tree (a dependency
# notice, a group, a radio member), an examination finding confirmed on the second try, the
# settings (refused values with their reasons, Back to the sent form, a check box and its
# dependant, a list entry and its branch), the progress page to its end and the summary with the
# product installed, which OK shows at once from the model read when the job ended; long posts
# show their wait note and disable their button. Names, descriptions, legends, the finding and
# the package tool's output carry markup and script, which the pages show as text (a dialog or a
# script or console error fails the run). Afterwards the packages are installed, the APT sources
# as found and the installer lock free. Every page is saved as a screenshot under the build
# folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly BROWSER=("/usr/bin/python3" "$E2E_DIR/webui_browser_install.py")
readonly PASSWORD="Browser-admin 9"
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}/install
rm -rf "$shots"

# The package tool's output on the console: a hook of APT's that writes markup.
"${BROWSER[@]}" variant /srv/sample "$work/hostile-output" || fail "cannot make the hostile source"
echo "DPkg::Pre-Invoke {\"$work/hostile-output\";};" >/etc/apt/apt.conf.d/99-hostile

secret=$(new_web_secret)
export WEB_SECRET=$secret
start_web
wait_until 120 serving
rc=0
"${BROWSER[@]}" run --base http://127.0.0.1:8447 --secret "$secret" --password "$PASSWORD" --shots "$shots" || rc=$?
# The installer's log beside the screenshots, for a look at a failure.
cp "$LOG" "$shots/installer.log" 2>/dev/null || true
assert_eq 0 "$rc" "browser installation; web-mode stderr: $(tail -n 20 "$work/err")"
installed "velmo-altmail 18.0.0-1" "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" \
    "velmo-web 18.5.0-1"
# OK after the run showed the summary from the model read when the job ended: between the command
# and its answer nothing was read anew, which had held the web server up long enough for a reset.
awk '/clean-up bg_installation_job; the model read after it stays/ { after = 1; next }
     after && /create Repository and FileFetcher|load builds from selected releases/ { anew = 1 }
     after && /send release list/ { answered = 1; exit }
     END { exit !(answered && !anew) }' "$LOG" ||
    fail "OK after the run read the model anew before the summary; log: $(grep -n 'bg_installation_job\|release list\|create Repository' "$LOG" | tail -n 20)"
rm /etc/apt/apt.conf.d/99-hostile
stop_web
assert_file_not_contains "$LOG" "$PASSWORD"
echo "browser installation ok; screenshots in $shots"
