#!/usr/bin/env bash
# Checks that Kvirl.exe carries no time of its link, which would make two builds of one commit
# differ: the time stamps of its PE header and, when it has one, of its export directory are 0.
#
#   check-link-time.sh <Kvirl.exe> <objdump>
set -euo pipefail
exe=$1
objdump=$2

# The header's TimeDateStamp, read from the file itself: 4 bytes after the machine type and the
# number of sections, which follow the "PE\0\0" signature at the offset held at 0x3C.
pe_offset=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
header_time=$(od -An -t u4 -j $((pe_offset + 8)) -N 4 "$exe" | tr -d ' ')
status=0
if [[ "$header_time" != 0 ]]; then
    echo "FAIL: the PE header's time stamp is $header_time ($(date -u -d "@$header_time"))" >&2
    status=1
fi
export_time=$("$objdump" -p "$exe" | sed -n 's/^Time\/Date stamp:[[:space:]]*//p')
if [[ -n "$export_time" && "$export_time" != 0 ]]; then
    echo "FAIL: the export directory's time stamp is $export_time" >&2
    status=1
fi
echo "time stamps: PE header $header_time, export directory ${export_time:-none}"
exit $status
