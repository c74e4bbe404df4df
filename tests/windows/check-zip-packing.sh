#!/usr/bin/env bash
# Packs the zip again, as the build does, from a throwaway clone of this checkout whose state the
# test sets, and checks what the packing promises: the same commit gives the same bytes whenever
# and in whichever time zone it is packed, the entries carry the commit's time, and BUILD.txt
# lists exactly the changes not in the commit. Each packing is checked as the built zip is
# (check-zip.sh).
#
#   check-zip-packing.sh <packaging/windows> <Kvirl.exe> <version> <source dir> <Qt's stamp>
#                        <manual page> <Qt's version>
set -euo pipefail
packing=$1
exe=$2
version=$3
source_dir=$4
qt_stamp=$5
manual=$6
qt_version=$7
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/clone
git clone -q --shared "$source_dir" "$clone"
# A commit at an odd second, which a zip cannot store as it is.
GIT_AUTHOR_DATE="@1797651187 +0000" GIT_COMMITTER_DATE="@1797651187 +0000" \
    git -C "$clone" -c user.name=test -c user.email=test@localhost -c commit.gpgsign=false \
    commit -q --allow-empty -m "the packing test's commit"

# pack <zip> <time zone>: the clone as it stands, packed in that time zone.
pack() {
    TZ=$2 bash "$packing/source-state.sh" "$clone" "$work/state"
    TZ=$2 bash "$packing/make-zip.sh" "$1" "$exe" "$version" "$clone" "$work/state" "$qt_stamp" \
        "$packing/README.txt" "$manual"
    bash "$here/check-zip.sh" "$1" "$exe" "$clone" "$qt_stamp" "$qt_version" >/dev/null ||
        fail "$(basename "$1"), packed from the clone, is not what the zip should be"
}
build_changes() {
    unzip -p "$1" BUILD.txt | sed -n '/with changes not in that commit:/,/^Command:/p' | sed '1d;$d'
}

# Time zones as POSIX writes them, which need no time zone database: UTC+9 and UTC-5.
pack "$work/first.zip" XST-9
sleep 3
pack "$work/second.zip" YST5
cmp -s "$work/first.zip" "$work/second.zip" ||
    fail "two packings of one commit, 3 s apart in two time zones, differ"
[[ -z "$(build_changes "$work/first.zip")" ]] ||
    fail "BUILD.txt of a clean checkout lists changes: $(build_changes "$work/first.zip")"

echo "a change not committed" >>"$clone/README.md"
echo "a file not committed" >"$clone/notes.txt"
pack "$work/changed.zip" UTC
listed=$(build_changes "$work/changed.zip")
wanted=$(printf '%s\n' "                 M README.md" "                ?? notes.txt")
[[ "$listed" == "$wanted" ]] ||
    fail "BUILD.txt lists other changes than the two made:" $'\n'"$listed"

echo "packed three times from a clone: $(stat -c %s "$work/first.zip") bytes each clean"
[[ $failures -eq 0 ]]
