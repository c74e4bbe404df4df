#!/usr/bin/env bash
# Checks SHA256SUMS as someone who downloaded the files beside it checks them: sha256sum -c in
# that folder passes, and it lists what is handed out, the zip and the installer, and only those.
#
#   check-checksums.sh <SHA256SUMS> <file>...
set -euo pipefail
sums=$1
shift
cd "$(dirname "$sums")"
sha256sum -c --strict "$(basename "$sums")"
listed=$(sed -E 's/^[0-9a-f]{64}  //' "$(basename "$sums")" | LC_ALL=C sort)
wanted=$(for file in "$@"; do basename "$file"; done | LC_ALL=C sort)
if [[ "$listed" != "$wanted" ]]; then
    echo "FAIL: $sums lists: ${listed//$'\n'/ }; it should list: ${wanted//$'\n'/ }" >&2
    exit 1
fi
