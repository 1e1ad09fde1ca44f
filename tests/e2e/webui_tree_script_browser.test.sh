#!/usr/bin/env bash
# The component tree script of the component selection pages, run in headless Chromium on pages
# of its own (no server): group toggles in both renderings, radio members, hiding installed
# components, the update page's filtering and hostile names. Screenshots go under the build
# folder (SETWRIGHT_OUTPUT_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
shots=${SETWRIGHT_OUTPUT_DIR:-$work/shots}
rc=0
/usr/bin/python3 "$E2E_DIR/webui_tree_script.py" --source "$SETWRIGHT_SOURCE_DIR" \
    --prototype /usr/share/javascript/prototype/prototype.js --work "$work" --shots "$shots" || rc=$?
assert_eq 0 "$rc" "tree script scenarios"
