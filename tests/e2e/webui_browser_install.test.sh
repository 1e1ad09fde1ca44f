#!/usr/bin/env bash
# A product installed from a real browser (headless Chromium through Selenium) against the
# installer in web mode with the sample source: the one-time secret login, the summary, the
# product and release, the installation type with a look at the component tree, an examination
# finding confirmed on the second try, the settings, the progress page to its end and the summary
# with the product installed. The product's name and the finding's name carry markup and script,
# which the pages show as text (a dialog or a script error fails the run). Afterwards the packages
# are installed, the APT sources as found and the installer lock free. Every page is saved as a
# screenshot under the build folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly PRODUCT_NAME='Velmo Panel <img src=x onerror=alert(1)> "onmouseover=alert(2)'
readonly CHECK_NAME='Disk check <script>alert(3)</script>'
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}/install

# The names, XML-escaped, into the generated source; the check's script does not exist, so the
# examination reports it.
python3 - "$PRODUCT_NAME" "$CHECK_NAME" <<'PY' || fail "cannot edit the sample source"
import sys
from xml.sax.saxutils import quoteattr
product, check = sys.argv[1], sys.argv[2]
path = "/srv/sample/products.inf3"
text = open(path).read()
assert 'name="Velmo Panel"' in text
open(path, "w").write(text.replace('name="Velmo Panel"', "name=" + quoteattr(product)))
path = "/srv/sample/velmo/18.5.0/build.inf3"
text = open(path).read()
marker = '<product id="velmo">'
assert marker in text
text = text.replace(marker, '<examine scope="pre_any" name=%s script="no-such-check.sh"/>\n  %s'
                    % (quoteattr(check), marker), 1)
open(path, "w").write(text)
PY

secret=$(od -An -N20 -tu1 /dev/urandom | awk '{ for (i = 1; i <= NF; i++) printf "%c", 97 + $i % 26 }')
: >"$LOG"
WEB_SECRET="$secret" "$INSTALLER" --web-interface --disable-browser --without-ssl --debug --source "$SRC" \
    </dev/null >"$work/out" 2>"$work/err" &
WEB_PID=$!
serving() { port_listening 8447; }
wait_until 120 serving
rc=0
/usr/bin/python3 "$E2E_DIR/webui_browser_install.py" --base http://127.0.0.1:8447 --secret "$secret" \
    --password "Browser-admin 9" --product-name "$PRODUCT_NAME" --check-name "$CHECK_NAME" \
    --web-description "Web hosting without mail" --types Web Custom --shots "$shots" || rc=$?
assert_eq 0 "$rc" "browser installation; web-mode stderr: $(tail -n 20 "$work/err")"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-web 18.5.0-1"
stop_web
assert_file_not_contains "$LOG" "Browser-admin 9"
echo "browser installation ok; screenshots in $shots"
