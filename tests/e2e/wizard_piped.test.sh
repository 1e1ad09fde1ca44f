#!/usr/bin/env bash
# The text wizard with answers piped to standard input, against the sample source: quitting at each
# page ends the run with success and changes nothing; a release caution is shown while the builds
# load; a failed pre-installation check is asked about; the end of the input ends it with the lost
# user's error; an inventory that cannot be read ends it with that error and a failure status; an
# installation to its end closes the wizard's output with the place of the log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

work=$(mktemp -d)
sample_source_make /srv/sample
sample_host_repo
sample_source_serve

# Before the admin confirms an installation nothing changes: dpkg's architectures (the x86_64
# Debian of the sandbox gets i386 from an installation), APT's sources, its package lists and its
# caches stay as they were.
[[ $(uname -m) == x86_64 ]] || fail "this test needs an x86_64 host"
if dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --remove-architecture i386 || fail "i386 cannot be taken away from the sandbox's dpkg"
fi
system_state() {
    dpkg --print-foreign-architectures
    md5sum /var/lib/dpkg/status /var/lib/dpkg/arch 2>/dev/null
    cat /etc/apt/sources.list
    ls -A /etc/apt/sources.list.d /etc/apt/auth.conf.d 2>/dev/null
    find /var/lib/apt/lists /var/cache/apt -maxdepth 1 -type f ! -name lock -printf '%p %s %T@\n' | sort
}
before=$(system_state)

# wizard <source> <answer>...: one run with the answers as input lines; sets rc, out and err.
wizard() {
    local source=$1
    shift
    rc=0
    printf '%s\n' "$@" >"$work/in"
    "$INSTALLER" --no-clear --source "$source" --target /root/target <"$work/in" >"$work/out" 2>"$work/err" || rc=$?
}

# --- going back and forward ----------------------------------------------------------------
# Releases, back to welcome, forward, forward, the feedback question, installation types, back
# to the releases page, forward (no second feedback question: the choice is recorded), quit.
wizard "$SAMPLE_URL" "" b "" "" y b "" q
assert_eq 0 "$rc" "exit status after walking back and forth"
assert_eq 2 "$(grep -c 'The Velmo Installation and Upgrade Wizard will guide you through' "$work/out")" "welcome pages"
assert_eq 3 "$(grep -c 'Select the products to install and their versions' "$work/out")" "releases pages"
assert_eq 2 "$(grep -c 'Select the installation type for Velmo Panel' "$work/out")" "installation types pages"
assert_eq 1 "$(grep -c 'Would you like to help Velmo make better products' "$work/out")" "feedback questions"
assert_eq "$before" "$(system_state)" "dpkg's architectures and APT's files after walking back and forth"

# --- quitting at each page: success, nothing installed ----------------------------------------
# The answers, "|" between them (the feedback choice is recorded above); 3 on the installation
# types page is Custom; the settings of the "Web" type need a password.
declare -A quits=(
    [welcome]="q"
    [releases]="|q"
    [insttypes]="||q"
    [components]="||3||q"
    [settings]="||3|||q"
    [packages]="|||f|||longsecret1|longsecret1||||||||q"
)
declare -A screens=(
    [welcome]="Select an action [F/q]: "
    [releases]="Select the products to install and their versions"
    [insttypes]="Select the installation type for Velmo Panel"
    [components]="Main components list for Velmo Panel"
    [settings]="Components Parameters"
    [packages]="Preparing Your System for Product Installation"
)
for page in welcome releases insttypes components settings packages; do
    IFS='|' read -r -a answers <<<"${quits[$page]}"
    : >/var/log/velmo/install/setwright3.log
    wizard "$SAMPLE_URL" "${answers[@]}"
    assert_eq 0 "$rc" "exit status after quitting at the $page page"$'\n'"$(tail -n 12 "$work/out")"
    assert_file_contains "$work/out" "${screens[$page]}"
    assert_file_not_contains "$work/out" "ERROR"
    assert_eq "$before" "$(system_state)" "dpkg's architectures and APT's files after quitting at the $page page"
    for file in "$work/out" "$work/err" /var/log/velmo/install/setwright3.log; do
        assert_file_not_contains "$file" "Registering i386 architecture support"
    done
    # A quit says so, and where the log is; and it is so: no settings file either.
    assert_file_contains "$work/out" \
        "Nothing was installed or changed. The installer's log is /var/log/velmo/install/setwright3.log"
    [[ ! -e /root/.setwright/options.ini ]] || fail "the quit at the $page page wrote the settings file"
    ! dpkg -s velmo-core >/dev/null 2>&1 || fail "velmo-core installed after quitting at the $page page"
done

# --- APT's sources cannot be written: the failed configuration leaves no private APT directory ------
private_apt() { find /var/tmp -maxdepth 1 -name 'setwright-apt.*' | sort; }
private_before=$(private_apt)
mv /etc/apt/sources.list.d "$work/sources.list.d"
wizard "$SAMPLE_URL" "" "" q
mv "$work/sources.list.d" /etc/apt/sources.list.d
assert_ne 0 "$rc" "exit status when APT's sources cannot be written"
assert_file_contains "$work/out" "Can't configure APT sources"
assert_eq "$private_before" "$(private_apt)" "APT's private directories after the failed configuration"
assert_eq "$before" "$(system_state)" "dpkg's architectures and APT's files after the failed configuration"

# --- the caution of a selected release: a message page while the builds load --------------------
cp /srv/sample/velmo.inf3 "$work/velmo.inf3"
sed -i '0,/<build /s//<caution>Wizard caution: read the notes first.<\/caution>\n    &/' /srv/sample/velmo.inf3
grep -q "<caution>" /srv/sample/velmo.inf3 || fail "no caution in the sample inventory"
wizard "$SAMPLE_URL" "" "" "" q
assert_eq 0 "$rc" "exit status after the caution page"
screen=$(<"$work/out")
[[ $screen == *$'\n\nWizard caution: read the notes first.\n(press Enter to continue) '* ]] ||
    fail "no caution page:"$'\n'"$(tail -n 20 "$work/out")"
[[ ${screen#*Wizard caution: read the notes first.} == *"Select the installation type for Velmo Panel"* ]] ||
    fail "no installation types after the caution page"
cp "$work/velmo.inf3" /srv/sample/velmo.inf3

# --- a pre-installation check that fails: asked without a default ----------------------------
cp /srv/sample/velmo/18.5.0/build.inf3 "$work/build.inf3"
sed -i '0,/<product id="velmo">/s//<examine scope="pre_any" name="Wizard check" script="no-such-check.sh"\/>\n  &/' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q "<examine" /srv/sample/velmo/18.5.0/build.inf3 || fail "no examination in the sample build"
# An empty answer is asked again; no stops the run with the user's stop and the advice.
wizard "$SAMPLE_URL" "" "" "" "" n
assert_ne 0 "$rc" "exit status after declining the failed check"
assert_file_contains "$work/out" "Components validation detected at least one important issue:"
assert_file_contains "$work/out" "Wizard check"
assert_file_contains "$work/out" "that were found can corrupt your data."
assert_file_contains "$work/out" "Do you want to continue? [y/n]: Type Y for yes or N for no [y/n]: "
assert_file_contains "$work/out" "The installation was stopped by a user's request."
assert_file_contains "$work/out" "Resolve all found issues and run Velmo Installer again."
assert_file_not_contains "$work/out" "Components Parameters"
# Yes goes on to the settings.
wizard "$SAMPLE_URL" "" "" "" y q
assert_eq 0 "$rc" "exit status after accepting the failed check"
assert_file_contains "$work/out" "Components validation detected at least one important issue:"
assert_file_contains "$work/out" "Components Parameters"
cp "$work/build.inf3" /srv/sample/velmo/18.5.0/build.inf3

# --- refused numbers, also those beyond the integer range ----------------------------------
wizard "$SAMPLE_URL" "" 9 4294967298 -1 2147483648 q
assert_eq 0 "$rc" "exit status after refused numbers"
assert_eq 4 "$(grep -o 'Type a number or a character of the action from the legend above' "$work/out" | wc -l)" \
    "retries"

# --- a host name that does not resolve -----------------------------------------------------
# The sandbox has its own host name. Declining ends the run with success; an empty answer is
# asked again; yes goes on to the releases.
real_host=$(hostname)
hostname wizard-unresolvable.invalid
wizard "$SAMPLE_URL" "" "" n
assert_eq 0 "$rc" "exit status after declining the host-name question"
assert_file_contains "$work/out" "Your host name must resolve to the correct IP address of your server"
assert_file_contains "$work/out" "Do you want to continue? [y/n]: Type Y for yes or N for no [y/n]: "
assert_file_not_contains "$work/out" "Select the products to install and their versions"
wizard "$SAMPLE_URL" "" y q
assert_eq 0 "$rc" "exit status after accepting the host-name question"
assert_file_contains "$work/out" "Select the products to install and their versions"
hostname "$real_host"

# --- the end of the input ---------------------------------------------------------------------
wizard "$SAMPLE_URL" ""
assert_ne 0 "$rc" "exit status when the input ends"
assert_file_contains "$work/out" "You have just finished your session by pressing Ctrl + D."

# --- an interruption while a page waits for its answer --------------------------------------------
mkfifo "$work/fifo"
rc=0
"$INSTALLER" --no-clear --source "$SAMPLE_URL" <"$work/fifo" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/fifo"
wait_until 30 grep -qF "Select an action [F/q]: " "$work/out"
kill -INT "$pid"
wait "$pid" || rc=$?
exec 3>&-
assert_ne 0 "$rc" "exit status after SIGINT at a prompt"
assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
assert_file_not_contains "$work/out" "Select the products to install and their versions"
# The same at a yes/no question (the host name does not resolve): the interruption, not the end
# of the input.
hostname wizard-unresolvable.invalid
rc=0
"$INSTALLER" --no-clear --source "$SAMPLE_URL" <"$work/fifo" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/fifo"
echo >&3
wait_until 30 grep -qF "Do you want to continue? [y/n]: " "$work/out"
kill -INT "$pid"
wait "$pid" || rc=$?
exec 3>&-
hostname "$real_host"
assert_ne 0 "$rc" "exit status after SIGINT at a question"
assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
assert_file_not_contains "$work/out" "Ctrl + D"

# --- an inventory that cannot be read -------------------------------------------------------
# The question offers the settings page, where only Q is accepted; the run then fails with the
# inventory's error instead of reporting success.
wizard "/srv/nowhere/products.inf3" "" y b "" q
assert_ne 0 "$rc" "exit status without an inventory"
assert_file_contains "$work/out" "Would you like to view the current installer settings and how to change them?"
assert_file_contains "$work/out" "Advanced Settings"
assert_file_contains "$work/out" "Select an action [Q]: Type one of the characters from the legend above [Q]: "
assert_file_contains "$work/out" "ERROR"
assert_file_not_contains "$work/out" "(B) Go back"

wizard "/srv/nowhere/products.inf3" "" n
assert_ne 0 "$rc" "exit status without an inventory, settings declined"
assert_file_not_contains "$work/out" "Advanced Settings"

# --- an installation to its end: the wizard's output ends with where the log is ------------------
IFS='|' read -r -a answers <<<"${quits[packages]}"
answers[-1]=f
wizard "$SAMPLE_URL" "${answers[@]}"
assert_eq 0 "$rc" "exit status after the installation"$'\n'"$(tail -n 12 "$work/out")"$'\n'"$(tail -n 12 "$work/err")"
dpkg -s velmo-core >/dev/null 2>&1 || fail "velmo-core is not installed"
# The confirmed installation keeps its settings for the next run.
[[ -s /root/.setwright/options.ini ]] || fail "the installation kept no settings"
# The confirmed installation registers what it needs.
dpkg --print-foreign-architectures | grep -qx i386 || fail "the installation did not register i386"
assert_eq "Velmo Installer has finished. Its log is /var/log/velmo/install/setwright3.log" \
    "$(grep -v '^$' "$work/out" | tail -n 1)" "last line of the wizard"
assert_file_contains /var/log/velmo/install/setwright3.log "The changes were applied successfully."
