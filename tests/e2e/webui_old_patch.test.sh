#!/usr/bin/env bash
# Web mode with a patch installed that is newer than the one the source offers: the components page
# asks whether to reinstall the old patch, and the job does what the admin answered. "yes": the
# patch step applies the old patch again; "no": it leaves it alone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly PATCH_DB=/root/.setwright/microupdates.xml
readonly BASE_AND_WEB='<component id="base" state="install"/><component id="web" state="install"/>'

# newer_patch_recorded: a fresh host on which a patch 2 of velmo 18.5.0 is recorded as installed,
# newer than the patch 1 that the source offers.
newer_patch_recorded() {
    dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    rm -f "$PATCH_LOG" /root/.setwright/open-work
    mkdir -p /root/.setwright
    cat >"$PATCH_DB" <<'XML'
<?xml version="1.0" ?>
<patches><product id="velmo" version="18.5.0" installed-at="20260101T000000"><patch version="2" timestamp="1700000000" installed-at="20260101T000000"/></product></patches>
XML
    chmod 600 "$PATCH_DB"
}

# selection [EXTRA]: the component selection of base and web, with the answer EXTRA beside it.
selection() {
    request "$(cmd component_selection)<products><product id=\"velmo\"><components>$BASE_AND_WEB</components></product></products>${1-}"
}

for reply in true false; do
    echo "--- the admin answers $reply to reinstalling the old patch" >&2
    newer_patch_recorded
    start_web
    ask get_releases_list session_id=browser-1
    ask "$(request "$(cmd product_selection)<products customer_feedback_enabled=\"false\"><product id=\"velmo\" release_id=\"VELMO_18_5_0\"/></products>")"
    expect_status ok "product_selection"
    ask "$(request "$(cmd installation_type_selection)<products><product id=\"velmo\" release_id=\"VELMO_18_5_0\" installation_type=\"Custom\"/></products>")"
    expect_status ok "installation_type_selection"
    ask get_components_list
    ask "$(selection)"
    expect_status ok "component_selection"
    assert_eq true "$(xpath 'string(//reinstall_old_patch/@needs_confirm)')" "the question about the old patch"
    ask "$(selection "<reinstall_old_patch confirm=\"$reply\"/>")"
    expect_status ok "component_selection with the answer"
    assert_eq "" "$(xpath 'string(//reinstall_old_patch/@needs_confirm)')" "the question asked again"
    ask get_pre_examine
    expect_status ok "get_pre_examine"
    ask "$(request "$(cmd set_pre_examine)<examine ignore=\"true\"/>")"
    expect_status ok "set_pre_examine"
    ask get_components_settings
    settings "<setting id=\"admin-password\" value=\"$SECRET\"/>"
    expect_status ok "settings of the job"
    wait_until 600 job_done
    assert_eq completed "$(progress_status)" "final status of the job answered $reply; log: $(tail -n 30 "$LOG")"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
    if [[ $reply == true ]]; then
        assert_eq velmo-18.5.0-patch-1 "$(cat "$PATCH_LOG" 2>/dev/null)" "the old patch, reinstalled"
        assert_file_contains "$PATCH_DB" '<patch version="1"'
    else
        assert_no_file "$PATCH_LOG"
        assert_file_not_contains "$PATCH_DB" '<patch version="1"'
        assert_file_contains "$LOG" "will not be installed since it is already applied"
    fi
    stop_web
done
echo "web mode old patch ok"
