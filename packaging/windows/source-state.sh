#!/usr/bin/env bash
# Writes down which commit the sources are at, its time, and the files changed since (as git
# status lists them) into STATE, which the zip's record is made from. STATE is touched only when
# that differs from what it holds, so that the zip is packed again only when it would change.
#
#   source-state.sh <source dir> <STATE>
set -euo pipefail
source_dir=$1
state=$2

commit=$(git -C "$source_dir" rev-parse HEAD 2>&1) || {
    echo "source-state.sh: the zip names the commit it was built from, which git cannot tell" \
        "for $source_dir: $commit" >&2
    exit 1
}
{
    echo "$commit"
    git -C "$source_dir" log -1 --format=%ct HEAD
    git -C "$source_dir" status --porcelain
} >"$state.new"
if cmp -s "$state.new" "$state"; then
    rm "$state.new"
else
    mv "$state.new" "$state"
fi
