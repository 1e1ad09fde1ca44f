#!/usr/bin/env bash
# The install-patches step at the system's real paths: commands and file items applied to the
# server, the installed-patch database in the home directory with its summary, the service script
# (a stand-in that records its calls and can fail) restarted, the time statistics appended; a
# failure of any kind is reported and the patch is not recorded.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly APPLY=$SETWRIGHT_BUILD_DIR/test-programs/patch_apply
readonly SRC=/srv/patch-source
readonly SUMMARY=/var/quorvatel/installed-patches
readonly DB=/root/.setwright/microupdates.xml
readonly STATS=/var/log/velmo/install/qz_action_time.xml
mkdir -p "$SRC/files" /etc/velmo /opt/velmo/bin /var/log/velmo/install /etc/init.d
rm -f "$SUMMARY" "$DB" /tmp/vmz-init.calls /tmp/vmz-init.exit
touch "$SRC/inventory.inf3"
install -m 0755 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/init.d/vmz" /etc/init.d/vmz

# The server as installed: a config owned by root, a tool reached through a link.
echo "old conf" >/etc/velmo/panel.conf
chmod 0600 /etc/velmo/panel.conf
echo "old tool" >/opt/velmo/bin/tool.real
chmod 0750 /opt/velmo/bin/tool.real
ln -sf tool.real /opt/velmo/bin/tool
printf 'new conf\n' >"$SRC/files/panel.conf"
printf 'new tool\n' >"$SRC/files/tool"
printf 'fresh\n' >"$SRC/files/fresh.txt"
md5() { md5sum "$1" | cut -d' ' -f1; }

# patch_list VERSION ITEMS: the list for velmo 17.5.3 with patches 1 up to VERSION-1 empty.
patch_list() {
    {
        echo "<patches><product id='velmo' version='17.5.3'>"
        for ((v = 1; v < $1; v++)); do echo "<patch version='$v'/>"; done
        echo "<patch version='$1' timestamp='t$1'><package>$2</package></patch></product></patches>"
    } >"$SRC/patches.xml"
}

# --- a good patch: every item applied, recorded, summarised, the service restarted ----------
patch_list 1 "<shell cmd='echo run &gt;&gt; /tmp/commands'/>
  <file name='files/panel.conf' target='/etc/velmo/panel.conf' md5='$(md5 "$SRC/files/panel.conf")'>
    <permissions><user name='nobody' read='true'/><group name='nogroup' read='true'/></permissions></file>
  <file name='files/tool' target='/opt/velmo/bin/tool' md5='$(md5 "$SRC/files/tool")'/>
  <file name='files/fresh.txt' target='/etc/velmo/fresh.txt' md5='$(md5 "$SRC/files/fresh.txt")' create_new='true'/>
  <file name='files/fresh.txt' target='/etc/missing/fresh.txt' md5='$(md5 "$SRC/files/fresh.txt")' create_new='true'/>"
assert_eq "patched=1" "$("$APPLY" "$SRC")" "first run"
assert_eq "run" "$(cat /tmp/commands)" "command item"
assert_eq "new conf 640 nobody nogroup" "$(cat /etc/velmo/panel.conf) $(stat -c '%a %U %G' /etc/velmo/panel.conf)" \
    "replaced config"
assert_eq "new tool 750 regular file" "$(cat /opt/velmo/bin/tool) $(stat -c '%a %F' /opt/velmo/bin/tool)" \
    "link target replaced with the mode of the file it named"
assert_eq "fresh 644" "$(cat /etc/velmo/fresh.txt) $(stat -c '%a' /etc/velmo/fresh.txt)" "created file"
assert_no_file /etc/missing/fresh.txt
[[ -z $(find /etc/velmo /opt/velmo/bin -name 'update*') ]] || fail "temporary files left beside targets"
assert_eq "velmo-17.5.3-1" "$(cat "$SUMMARY")" "summary"
assert_file_contains "$DB" '<patch version="1" timestamp="t1"'
assert_eq "restart" "$(cat /tmp/vmz-init.calls)" "service restarted once"
assert_file_contains "$STATS" 'mode="mu_install"'
assert_eq "patched=0" "$("$APPLY" "$SRC")" "nothing due on the next run"
assert_eq "restart" "$(cat /tmp/vmz-init.calls)" "no restart without patches"

# --- an MD5 mismatch: nothing replaced, nothing recorded, no restart -------------------------
patch_list 2 "<file name='files/panel.conf' target='/etc/velmo/panel.conf' md5='00000000000000000000000000000000'/>"
printf 'tampered\n' >"$SRC/files/panel.conf"
assert_status 1 "$APPLY" "$SRC"
assert_eq "new conf" "$(cat /etc/velmo/panel.conf)" "target after the mismatch"
assert_eq "velmo-17.5.3-1" "$(cat "$SUMMARY")" "summary after the mismatch"

# --- a failing command: the patch is not recorded and stays due -----------------------------
patch_list 2 "<shell cmd='echo boom; exit 3'/>"
out=$("$APPLY" "$SRC" || true)
[[ $out == *"velmo-17.5.3~patch2 was not installed"* ]] || fail "failing command not reported: $out"
[[ $out != *"Patches were installed successfully."* ]] || fail "failure reported as success"
assert_eq "velmo-17.5.3-1" "$(cat "$SUMMARY")" "summary after the failing command"
assert_eq "restart" "$(cat /tmp/vmz-init.calls)" "no restart after a failed patch"

# --- a restart that fails is reported; the applied patch stays recorded ---------------------
patch_list 2 "<shell cmd='true'/>"
echo 1 >/tmp/vmz-init.exit
out=$("$APPLY" "$SRC" || true)
[[ $out == *"could not be restarted"* ]] || fail "failed restart not reported: $out"
[[ $out != *"Patches were installed successfully."* ]] || fail "failed restart reported as success"
assert_eq "velmo-17.5.3-2" "$(cat "$SUMMARY")" "summary after the failed restart"
assert_eq $'restart\nrestart' "$(cat /tmp/vmz-init.calls)" "second restart attempted"

# --- a site user's directory: a link planted there cannot make root write a file elsewhere ----
rm -f /tmp/vmz-init.exit
mkdir -p /home/site && chown nobody: /home/site
echo "root only" >/etc/velmo/secret && chmod 0600 /etc/velmo/secret
setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c 'ln -s /etc/velmo /home/site/conf && echo old >/home/site/index.html'
printf 'planted\n' >"$SRC/files/secret"
patch_list 3 "<file name='files/secret' target='/home/site/conf/secret' md5='$(md5 "$SRC/files/secret")'/>"
out=$("$APPLY" "$SRC" 2>&1 || true)
[[ $out == *"/home/site is writable by users other than root"* ]] || fail "planted link not refused: $out"
assert_eq "root only 600 root" "$(cat /etc/velmo/secret) $(stat -c '%a %U' /etc/velmo/secret)" "file behind the link"
patch_list 3 "<file name='files/secret' target='/home/site/index.html' md5='$(md5 "$SRC/files/secret")'/>"
out=$("$APPLY" "$SRC" 2>&1 || true)
[[ $out == *"/home/site is writable by users other than root"* ]] || fail "user's directory not refused: $out"
assert_eq "old" "$(cat /home/site/index.html)" "file in the user's directory"
assert_eq "velmo-17.5.3-2" "$(cat "$SUMMARY")" "refused patch not recorded"
