#!/usr/bin/env bash
# The text wizard as a person uses it: the real installer in a terminal (tmux) against the sample
# source. Forward and back through the pages, products and groups toggled, a dependency question
# declined, settings entered with a hidden password, a refused value and its message and a redo,
# the packages page with its pager, and a real installation.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

work=$(mktemp -d)
# What this run writes is newer than this mark: the password check reads only that, not the whole
# of the machine's /root.
touch "$work/mark"
sample_source_make /srv/sample
sample_host_repo
sample_source_serve
export TERM=${TERM:-xterm}
[[ $TERM == dumb ]] && export TERM=xterm

readonly PASSWORD=Wizard-Secret-77
tmux -f /dev/null start-server \; set-option -g history-limit 200000 \; \
    new-session -d -s wiz -x 160 -y 50 \
    "'$INSTALLER' --no-clear --source '$SAMPLE_URL' --target /root/target 2>$work/err; echo \$? >$work/exit; sleep 3600"

# The whole terminal output so far, wrapped lines joined.
screen() { tmux capture-pane -p -J -S - -E - -t wiz; }
count() { screen | grep -cF -- "$1" || true; }
# await <text> [n]: waits until the text has been shown n times (1 by default).
await() {
    local text=$1 n=${2:-1} bound
    work_bound_start bound 120
    until (($(count "$text") >= n)); do
        [[ -s $work/exit ]] && fail "the installer ended while waiting for '$text':"$'\n'"$(screen | tail -n 30)"
        ! work_bound_spent bound || fail "no '$text' (x$n) on the screen:"$'\n'"$(screen | tail -n 30)"
        sleep 0.1
    done
}
# answer <text>: types a line.
answer() {
    tmux send-keys -t wiz -l -- "$1"
    tmux send-keys -t wiz Enter
}

readonly WELCOME="Select an action [F/q]: "
readonly RELEASES="Select the products to install and their versions"
readonly TYPES="Select the installation type for Velmo Panel"
readonly COMPONENTS="Main components list for Velmo Panel"
readonly GROUP="Primary components list / services"
readonly RETRY="Type a number or a character of the action from the legend above"

# --- welcome and releases, back and forth ----------------------------------------------------
await "$WELCOME"
answer ""
await "$RELEASES"
answer b
await "$WELCOME" 2
answer f
await "$RELEASES" 2
answer 1 # unchecks the product: its release rows go
await "$RELEASES" 3
[[ $(screen | tail -n 12) != *"Velmo 18.5"* ]] || fail "the release rows of an unchecked product are still shown"
answer 1
await "$RELEASES" 4
screen | tail -n 12 | grep -qF "  2. (*) Velmo 18.5 (stable)" || fail "checking the product again selects no release"
answer f
await "Would you like to help Velmo make better products"
answer n

# --- installation types: Custom, back to the releases and forward again ------------------------
await "$TYPES"
answer 3
await "$TYPES" 2
screen | tail -n 20 | grep -qF " 3. (*) Custom" || fail "Custom is not marked"
answer b
await "$RELEASES" 5
answer ""
# Until the types were applied the page is made anew: the first type is chosen again.
await "$TYPES" 3
screen | tail -n 20 | grep -qF " 1. (*) Web" || fail "the installation types page kept an unapplied choice"
answer 3
await "$TYPES" 4
answer ""

# --- components: a group opened, a declined dependency question, radio and plain toggles ---------
await "$COMPONENTS"
answer 4
await "$GROUP"
answer f
await "$RETRY [B/q/a/d/1-2]: "
answer 1 # web off would take dns along
await "To toggle this component state you also need to"
screen | tail -n 4 | grep -qF "the following components: dns" || fail "the question does not name dns"
answer n
await "$GROUP" 2
screen | tail -n 14 | grep -qF " 1. [*] Web server" || fail "a declined question changed the component"
answer b
await "$COMPONENTS" 2
answer 6 # the alternative mailer of the radio group
await "$COMPONENTS" 3
screen | tail -n 20 | grep -qF " 6. (*) Alternative mail server" || fail "the radio member is not chosen"
answer 99
await "$RETRY [F/b/q/a/d/1-6]: "
answer f

# --- settings: a refused port, a hidden password, a redo ----------------------------------------
await "Components Parameters"
answer f
await "HTTP port [8880]: "
answer 99999999
await "HTTP port [8880]: " 2
answer ""
await "Site name [Velmo]: "
answer "Wizard Site"
await "Administrator password: "
answer Sh0rt
# Too short: refused before it is typed again.
await "Administrator password: " 2
[[ $(count "Retype password: ") == 0 ]] || fail "a refused password was asked for again"
answer "$PASSWORD"
await "Retype password: "
answer "$PASSWORD"
await "Administrator e-mail [admin@velmo.example]: "
answer ""
await "Host name [panel.velmo.example]: "
answer ""
await "Use TLS [yes]: "
answer ""
await "TLS port [8443]: "
answer ""
await "Select a number [1-2]: "
answer 2
await "Data directory [/var/lib/velmo/www]: "
answer ""
await "Component 'Web server': all required parameters were defined."
answer r
# The redo asks the component again, numbered 1, with the values just entered as defaults.
await "1) Component: Web server" 2
await "HTTP port [8880]: " 3
answer ""
await "Site name [Wizard Site]: "
answer ""
await "Administrator password [******]: "
answer ""
await "Administrator e-mail [admin@velmo.example]: " 2
for prompt in "Host name [panel.velmo.example]: " "Use TLS [yes]: " "TLS port [8443]: "; do
    answer ""
    await "$prompt" 2
done
answer ""
await "Select a number [1-2]: " 2
screen | tail -n 6 | grep -qF " 2. (*) CGI" || fail "the chosen enum value is not marked on the redo"
answer ""
await "Data directory [/var/lib/velmo/www]: " 2
answer ""
await "Component 'Web server': all required parameters were defined." 2
answer f

# --- packages: the pager, back to the components, forward and install ---------------------------
await "Preparing Your System for Product Installation"
answer s
# Five packages fit on the terminal: they are shown below the page, without a full-screen pager
# that would pad them with a screen of empty lines.
await "(press Enter to continue)"
screen | tail -n 10 | grep -qF ". [I] velmo-common-" || fail "the package list is not shown:"$'\n'"$(screen | tail -n 12)"
[[ $(count "Use arrow keys for navigation") == 0 ]] || fail "a pager was opened for a list that fits"
answer ""
await "Preparing Your System for Product Installation" 2
answer b
await "$COMPONENTS" 4
# A changed selection is resolved again by a new back end, which replaces the old one.
answer 2
await "$COMPONENTS" 5
screen | tail -n 20 | grep -qF " 2. [*] Statistics" || fail "Statistics is not selected"
answer f
await "Components Parameters" 2
screen | tail -n 12 | grep -qF "Parameters for all components have already been defined." ||
    fail "the settings are not counted as defined"
answer f
await "Preparing Your System for Product Installation" 3
screen | tail -n 14 | grep -qF "There are 6 packages required" || fail "the new selection was not resolved"
# On a terminal too small for the list, the pager shows it.
tmux resize-window -t wiz -y 6
answer s
await "Use arrow keys for navigation and 'q' to return to installer"
tmux send-keys -t wiz q
tmux resize-window -t wiz -y 50
await "Preparing Your System for Product Installation" 4
answer f
wait_until 300 test -s "$work/exit"
assert_eq 0 "$(cat "$work/exit")" "exit status of the installation"$'\n'"$(screen | tail -n 20)"$'\n'"$(tail -n 20 "$work/err")"

# --- what the terminal showed and what was installed -------------------------------------------
screen >"$work/screen"
assert_file_contains "$work/screen" "Give a port number."
assert_file_contains "$work/screen" "The administrator password is not valid."
assert_file_not_contains "$work/screen" "$PASSWORD"
assert_file_not_contains "$work/screen" "Sh0rt"
# Nor in the log or the saved options.
written=$(find /var/log/velmo /root -type f -newer "$work/mark" -print0 | xargs -0 -r grep -lF -- "$PASSWORD" || true)
[[ -z $written ]] || fail "the password is stored in the clear: $written"
find /var/log/velmo /root -type f -newer "$work/mark" | grep -q . || fail "the run wrote no file to look at"
for package in velmo-core velmo-common velmo-web velmo-dns velmo-altmail velmo-stats; do
    dpkg -s "$package" >/dev/null 2>&1 || fail "$package is not installed"
done
for package in velmo-mail velmo-backup; do
    ! dpkg -s "$package" >/dev/null 2>&1 || fail "$package is installed"
done
assert_file_contains "$work/err" "The changes were applied successfully."
