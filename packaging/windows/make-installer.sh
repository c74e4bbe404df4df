#!/usr/bin/env bash
# Builds the installer of Kvirl for 64-bit Windows (installer.nsi) from the zip that Kvirl.exe
# is handed out in, so that both hold the same program and the same licence texts.
#
#   make-installer.sh <installer.exe> <zip> <installer.nsi> <version> <publisher>
set -euo pipefail
installer=$1
zip_file=$2
script=$3
version=$4
publisher=$5

fail() {
    echo "make-installer.sh: $*" >&2
    exit 1
}

command -v makensis >/dev/null || fail "makensis is missing (scripts/install-deps windows installs nsis)"

stage=$(mktemp -d "${installer%.exe}.XXXXXX")
trap 'rm -rf "$stage"' EXIT
unzip -q "$zip_file" Kvirl.exe LICENSE 'licenses/*' -d "$stage"
# Add/Remove Programs shows the size in KiB; the uninstaller's few dozen KiB are left out.
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)

rm -f "$installer"
if ! makensis -V2 -NOCD -INPUTCHARSET UTF8 \
    -DOUT_FILE="$installer.part" -DSTAGE="$stage" -DVERSION="$version" \
    -DPUBLISHER="$publisher" -DSIZE_KB="$size_kb" "$script" >"$stage/makensis.log" 2>&1; then
    cat "$stage/makensis.log" >&2
    fail "makensis could not build $installer"
fi
mv "$installer.part" "$installer"
