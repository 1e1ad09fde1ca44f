#!/usr/bin/env bash
# The processing stages of web mode's request loop, driven through its local socket against the
# sample source: what the first pass does before any request (a preselection with a caution, a
# release that cannot be loaded), a selection of an unknown release, an installation job that
# cannot start, a removal that the user confirms by sending the selection again, the examination's
# go-ahead for a choice not confirmed, and a summary that recovers from a failed package-index
# check once the cause is gone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly BUILD=/srv/sample/velmo/18.5.0/build.inf3
cp "$BUILD" "$work/build.inf3"
cp /srv/sample/velmo.inf3 "$work/velmo.inf3"

# edit <file> <python expression over text>: rewrites a description of the sample source.
edit() {
    python3 - "$1" "$2" <<'PY' || fail "cannot edit $1"
import sys
path, expression = sys.argv[1], sys.argv[2]
text = open(path).read()
changed = eval(expression)
assert changed != text, "nothing changed"
open(path, "w").write(changed)
PY
}
restore_sources() {
    cp "$work/build.inf3" "$BUILD"
    cp "$work/velmo.inf3" /srv/sample/velmo.inf3
}
select_products() {
    ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\">$1</products>")"
}
error_text() { xpath 'string(/setwright/@error_message)'; }
# The log from the last command on (the lines after its "command arrives").
since_command() { awk -v c="command value=\"$1\"" 'index($0, c) { n = NR } { line[NR] = $0 } END { for (i = n; i <= NR; i++) print line[i] }' "$LOG"; }

# --- the first pass, before any request ------------------------------------------------------------
# A run started on the releases page with a release chosen on the command line (as a self-upgrade
# restarts web mode) selects it before the browser asks anything.
echo "--- first pass: a preselected release with a caution ---------------------------------------------" >&2
edit /srv/sample/velmo.inf3 "text.replace('details_url=\"https://velmo.example/notes/18.5\">', 'details_url=\"https://velmo.example/notes/18.5\"><caution>Read the 18.5 notes first.</caution>', 1)"
start_web QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE=releases --select-release-id VELMO_18_5_0
ask get_current_page
assert_eq releases "$(xpath 'string(/setwright/page/@id)')" "page of a preselected run"
ask get_releases_list
expect_status warning "releases list after a preselection with a caution"
assert_eq "Read the 18.5 notes first." "$(xpath 'string(/setwright/warning)')" "caution of the preselected release"
assert_eq VELMO_18_5_0 "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@id)')" "releases of the list"
select_products '<product id="velmo" release_id="VELMO_18_5_0"/>'
expect_status ok "product_selection after the preselection"
ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
ask get_components_list
expect_status ok "components of the preselected release"
stop_web
restore_sources

echo "--- first pass: a preselected release that cannot be loaded ---------------------------------------" >&2
edit "$BUILD" "text.replace('<component name=\"base\"', '<component name=\"base\" <<broken', 1)"
start_web QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE=releases --select-release-id VELMO_18_5_0
ask get_releases_list
expect_status error "releases list after a failed load at start"
[[ -n $(error_text) ]] || fail "the failed load has no text: $answer"
# Once the description is repaired, the next visit of the summary loads it.
restore_sources
ask get_releases_list
expect_status ok "releases list after the description was repaired"
stop_web

# --- a selection of which one release is unknown loads nothing --------------------------------------
echo "--- a selection of which one release is unknown loads nothing --------------------------------------" >&2
start_web
ask get_releases_list
select_products '<product id="velmo" release_id="VELMO_18_5_0"/><product id="nosuch" release_id="NOSUCH_1"/>'
expect_status ok "product_selection"
ask get_components_list
expect_status error "components after an unknown product"
[[ $(error_text) == *nosuch* ]] || fail "the error does not name the unknown product: $answer"
since_command product_selection >"$work/after"
assert_file_not_contains "$work/after" "web_ui: load builds from selected releases"
stop_web

# --- an installation job whose settings file cannot be written ------------------------------------
# The product's settings file lies on a full file system: the job's settings step fails before any
# package, and the job ends as failed.
echo "--- an installation job whose settings file cannot be written ------------------------------------" >&2
mkdir -p /srv/full
mount -t tmpfs -o size=16k tmpfs /srv/full
dd if=/dev/zero of=/srv/full/fill bs=4k count=64 2>/dev/null || true
edit "$BUILD" "text.replace('<release id=\"VELMO_18_5_0\"', '<release parameters_file=\"/srv/full/velmo.params\" id=\"VELMO_18_5_0\"', 1)"
start_web
choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
ask get_components_settings
settings "<setting id=\"admin-password\" value=\"$SECRET\"/>"
wait_until 600 job_done
assert_eq failed "$(progress_status)" "a job whose settings file cannot be written"
assert_file_contains "$LOG" "velmo.params"
assert_file_not_contains "$LOG" "null pointer"
stop_web 1
installed
umount /srv/full
restore_sources

# --- with Velmo installed --------------------------------------------------------------------------
rc=0
"$INSTALLER" install velmo 18.5.0 --components base web dns --options "admin-password=$SECRET" --source "$SRC" \
    </dev/null >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "installation of base, web and dns: $(tail -n 20 "$work/out")"

# A removal that the component choice implies is answered with the dependency information; the same
# selection sent again applies it, unless the component refuses to be removed implicitly.
echo "--- a removal implied by the selection, confirmed by sending it again ------------------------------" >&2
remove_web() {
    ask "$(request "$(cmd component_selection)<products><product id=\"velmo\"><components><component id=\"web\" state=\"remove\"/></components></product></products>")"
}
# The refused case first: the confirmed one removes the components.
for denied in true false; do
    restore_sources
    if [[ $denied == true ]]; then
        edit "$BUILD" "text.replace('<component name=\"dns\"', '<component deny_implicit_removal=\"true\" name=\"dns\"', 1)"
    fi
    start_web
    ask get_releases_list
    ask get_components_for_update
    expect_status ok "get_components_for_update"
    remove_web
    expect_status warning "removal of web (deny_implicit_removal=$denied)"
    assert_eq remove "$(xpath 'string(/setwright/dependencies_info/component[@id="dns"]/@type)')" \
        "implied removal of dns (deny_implicit_removal=$denied)"
    remove_web
    if [[ $denied == true ]]; then
        expect_status warning "a refused implicit removal sent again"
        assert_eq remove "$(xpath 'string(/setwright/dependencies_info/component[@id="dns"]/@type)')" \
            "a refused implicit removal is answered again"
        ask get_current_page
        assert_eq components "$(xpath 'string(/setwright/page/@id)')" "page after a refused implicit removal"
    else
        expect_status ok "the same selection sent again"
        assert_eq 0 "$(xpath 'count(/setwright/dependencies_info)')" "dependency information of the confirmed removal"
        # Nothing to examine or set: the removal runs at once.
        ask get_current_page
        assert_eq installation "$(xpath 'string(/setwright/page/@id)')" "page after the confirmed removal"
        wait_until 600 job_done
        assert_eq completed "$(progress_status)" "final status of the removal"
        installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
    fi
    stop_web
done
restore_sources

# A choice sent anew from the page of a failed examination, answered with what it implies, is not
# confirmed: the examination's go-ahead does not carry it on to its settings or a job. Confirmed,
# it is examined anew.
echo "--- the examination's go-ahead for a choice not confirmed ------------------------------------------" >&2
edit "$BUILD" "text.replace('<product id=\"velmo\">', '<examine scope=\"pre_any\" name=\"Stage check\" script=\"no-such-check.sh\"/><product id=\"velmo\">', 1)"
choose() {
    ask "$(request "$(cmd component_selection)<products><product id=\"velmo\"><components>$1</components></product></products>")"
}
start_web
ask get_releases_list
select_products '<product id="velmo" release_id="VELMO_18_5_0"/>'
ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
ask get_components_list
choose '<component id="base" state="install"/><component id="web" state="install"/>'
expect_status ok "the first choice"
ask get_current_page
assert_eq examine "$(xpath 'string(/setwright/page/@id)')" "page of a failed examination"
# DNS needs the web server, which this choice leaves out: the answer names it, to be confirmed.
choose '<component id="base" state="install"/><component id="dns" state="install"/>'
expect_status warning "a choice that implies another component"
assert_eq 1 "$(xpath 'count(/setwright/dependencies_info)')" "what the choice implies"
ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
expect_status bad_page "the examination's go-ahead for the choice not confirmed"
ask get_progress
expect_status bad_page "progress of a job never started"
choose '<component id="base" state="install"/><component id="dns" state="install"/>'
expect_status ok "the choice confirmed"
ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
expect_status ok "the examination's go-ahead for the confirmed choice"
ask get_current_page
assert_eq params "$(xpath 'string(/setwright/page/@id)')" "page after the go-ahead"
stop_web
restore_sources

# The summary of an installed product reads the package indexes; when that fails, the summary says
# why, and the next visit tries again.
echo "--- a failed package-index check shown on the summary, and recovered from -------------------------" >&2
mv /etc/apt/sources.list "$work/sources.list.off"
apt-get update >/dev/null 2>&1 || true
start_web
ask get_releases_list
expect_status error "summary while APT has no source for the system"
[[ $(error_text) == *"Not found source for system packages"* ]] || fail "the summary does not tell why: $answer"
cp "$work/sources.list.off" /etc/apt/sources.list
ask get_releases_list
expect_status ok "summary once the source is back"
assert_eq VELMO_18_5_0 "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@id)')" "releases once the source is back"
stop_web

# A choice that leaves nothing to do ends with the expected note, and the summary starts over.
echo "--- everything chosen is installed already ---------------------------------------------------------" >&2
start_web
ask get_releases_list
ask get_components_for_update
ask "$(request "$(cmd component_selection)<products><product id=\"velmo\"><components><component id=\"base\" state=\"install\"/></components></product></products>")"
expect_status ok "component_selection of what is installed"
ask get_pre_examine
expect_status error "examination when nothing is to be done"
[[ $(error_text) == *"You already have the latest version of product(s) and all the selected components"* ]] ||
    fail "note when nothing is to be done: $answer"
ask get_releases_list
ask get_releases_list
expect_status ok "summary after the note"
assert_eq VELMO_18_5_0 "$(xpath 'string(//release[@id="VELMO_18_5_0"]/@id)')" "releases after the note"
stop_web
echo "web loop stages ok"
