#!/usr/bin/env bash
# Checks that Kvirl.exe names no folder of the machine it was built on, in ASCII or in UTF-16
# (Windows' own strings), so that two builds in two places give the same bytes and the program
# has no path of the build machine to look at on the user's.
#
#   check-machine-paths.sh <Kvirl.exe> <folder>...
#
# The folders are the source and build folders, where Qt is kept, and the home folder; the home
# folder of whoever runs the test is searched for as well.
set -euo pipefail
exe=$1
shift

# A grep -P pattern for the bytes of TEXT in ENCODING, each byte escaped.
byte_pattern() {
    printf '%s' "$1" | iconv -f UTF-8 -t "$2" | od -An -v -tx1 | tr -s ' \n' ' ' |
        sed -e 's/^ //' -e 's/ $//' -e 's/\([0-9a-f][0-9a-f]\) */\\x\1/g'
}

failures=0
searched=()
for folder in "$@" "$HOME"; do
    folder=${folder%/}
    # The root folder and an empty name would be found anywhere; they name no one's folder.
    [[ -n "$folder" ]] || continue
    [[ " ${searched[*]-} " == *" $folder "* ]] && continue
    searched+=("$folder")
    for encoding in ASCII UTF-16LE; do
        pattern=$(byte_pattern "$folder" "$encoding")
        found=$(LC_ALL=C grep -c -a -P "$pattern" "$exe" || true)
        if [[ "$found" != 0 ]]; then
            echo "FAIL: $exe holds $folder in $encoding:" >&2
            LC_ALL=C grep -a -o -P "${pattern}[^\\x00\\n]{0,80}" "$exe" | head -n 5 | sed 's/^/  /' >&2
            failures=$((failures + 1))
        fi
    done
done
echo "searched $exe for: ${searched[*]}"
[[ $failures -eq 0 ]]
