#!/usr/bin/env bash
# Root's state directory made a symbolic link to another directory that holds a genuine record: an
# update never acts on the record there and says so once; once the directory is root's own again,
# the next update finishes the record.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"

planted_dir=/srv/elsewhere
plant() {
    mv "$STATE" "$planted_dir"
    ln -s "$planted_dir" "$STATE"
}
restore() {
    rm "$STATE"
    mv "$planted_dir" "$STATE"
}
directory_row "its directory is a symbolic link or no directory"
echo "open work trust: directory link ok"
