#!/usr/bin/env bash
# An installed product looked after from a real browser (headless Chromium through Selenium)
# against the installer in web mode. The command line installs release 18.0.0; in the browser a
# component is added and one removed, the product is upgraded to 18.5.0 (which has no uninstall
# support in this variant), a component is added on a tree that starts with the installed
# components hidden, and a patch published afterwards is applied as an update. The browser checks
# the packages after each run; afterwards the APT sources are as found and the installer lock is
# free. Every page is saved as a screenshot under the build folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly PASSWORD="Browser-admin 9"
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}/maintain
rm -rf "$shots"
mkdir -p "$shots"
# Web mode's standard error beside the screenshots, for a look at a failure.
trap 'cp "$work/err" "$shots/web-stderr.log" 2>/dev/null || true' EXIT

sed -i 's/uninstall_support="true"/uninstall_support="false"/' /srv/sample/velmo/18.5.0/build.inf3
grep -q 'uninstall_support="false"' /srv/sample/velmo/18.5.0/build.inf3 || fail "the variant was not made"

"$INSTALLER" install velmo 18.0.0 --components base web dns mail --options admin-password=S3cret-hunter2 \
    --source "$SRC" </dev/null >"$work/out" 2>"$work/err" ||
    fail "command-line installation failed: $(tail -n 20 "$work/err")"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-dns 18.0.0-1" "velmo-mail 18.0.0-1" \
    "velmo-web 18.0.0-1"

secret=$(new_web_secret)
export WEB_SECRET=$secret
start_web
wait_until 120 serving
rc=0
/usr/bin/python3 "$E2E_DIR/webui_browser_maintain.py" run --base http://127.0.0.1:8447 --secret "$secret" \
    --password "$PASSWORD" --patches /srv/sample/velmo/18.5.0/patches.xml --shots "$shots" || rc=$?
cp "$LOG" "$shots/installer.log" 2>/dev/null || true
assert_eq 0 "$rc" "browser maintenance; web-mode stderr: $(tail -n 20 "$work/err")"
installed "velmo-altmail 18.0.0-1" "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-stats 18.5.0-1" \
    "velmo-web 18.5.0-1"
stop_web
assert_file_not_contains "$LOG" "$PASSWORD"
echo "browser maintenance ok; screenshots in $shots"
