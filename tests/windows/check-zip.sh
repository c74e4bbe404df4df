#!/usr/bin/env bash
# Checks the zip that Kvirl.exe is handed out in, as someone who unpacks it finds it: the files
# it holds and nothing else, the program as built, and licences, notices and build record that
# belong to what is linked into it and to this checkout, and entries dated by its commit.
#
#   check-zip.sh <zip> <Kvirl.exe> <source dir> <Qt's stamp> <Qt's version>
#
# Qt's version is Qt's own (6.4.2), as its CMake package gives it, not Debian's package version.
set -euo pipefail
zip_file=$1
exe=$2
source_dir=$3
qt_stamp=$4
qt_version=$5

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

unzip -tq "$zip_file" >/dev/null || fail "the zip does not test whole"

expected=(
    BUILD.txt Kvirl.exe LICENSE README.txt
    licenses/GPL-3.txt licenses/LGPL-3.txt
    licenses/gcc-mingw-w64.txt licenses/mingw-w64.txt
    licenses/qt6-base.txt licenses/qt6-translations-l10n.txt
)
listed=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[[ "$listed" == "$wanted" ]] ||
    fail "the zip holds other files than it should (<: missing, >: not wanted):" \
        "$(diff <(echo "$wanted") <(echo "$listed") | grep '^[<>]' | tr '\n' ' ')"

entry() { unzip -p "$zip_file" "$1"; }
# grep reads each entry to its end (no -q), so that unzip is never cut off by a closed pipe.
entry_says() { entry "$1" | grep -F -- "$2" >/dev/null; }

cmp -s <(entry Kvirl.exe) "$exe" || fail "its Kvirl.exe is not the one built at $exe"
cmp -s <(entry LICENSE) "$source_dir/LICENSE" || fail "its LICENSE is not the project's"

# Each entry and a line it must hold, matched as a fixed string.
commit=$(git -C "$source_dir" rev-parse HEAD)
qt_source=$(sed -n 's/^source: qt6-base //p' "$qt_stamp")
qt_configure=$(sed -n 's/^configure: //p' "$qt_stamp")
holds=(
    "licenses/LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE"
    "licenses/LGPL-3.txt|Version 3, 29 June 2007"
    "licenses/GPL-3.txt|GNU GENERAL PUBLIC LICENSE"
    "licenses/GPL-3.txt|Version 3, 29 June 2007"
    # Qt's notices, with those of the libraries of its own that this Qt links in
    "licenses/qt6-base.txt|Upstream-Name: qtbase-everywhere-src"
    "licenses/qt6-base.txt|src/3rdparty/zlib/src/*"
    "licenses/qt6-base.txt|src/3rdparty/libpng/*.c"
    "licenses/qt6-base.txt|src/3rdparty/pcre2/src/*"
    "licenses/qt6-base.txt|src/3rdparty/freetype/*"
    "licenses/qt6-base.txt|src/3rdparty/harfbuzz-ng/*"
    "licenses/qt6-base.txt|src/3rdparty/double-conversion/*"
    "licenses/qt6-translations-l10n.txt|License: GPL-3 with Qt-1.0 exception"
    "licenses/mingw-w64.txt|mingw-w64-libraries/winpthreads/*"
    "licenses/gcc-mingw-w64.txt|GCC RUNTIME LIBRARY EXCEPTION"
    "BUILD.txt|Kvirl:        commit $commit"
    "BUILD.txt|Command:      scripts/windows"
    "BUILD.txt|Debian's source package qt6-base $qt_source"
    "BUILD.txt|$qt_configure"
    "README.txt|Kvirl.exe is the whole program"
    "README.txt|with Qt $qt_version (QtCore, QtGui, QtWidgets)"
    # the manual page's keys, rendered
    "README.txt|Tab, Shift+Tab"
)
for hold in "${holds[@]}"; do
    name=${hold%%|*}
    line=${hold#*|}
    entry_says "$name" "$line" || fail "$name does not say: $line"
done
entry_says BUILD.txt "with changes not in that commit" &&
    echo "note: built from a checkout with changes not in commit $commit"
entry README.txt | grep '@[A-Z_]*@' && fail "README.txt has a placeholder left"

# A zip stores local times in steps of two seconds, which Info-ZIP rounds up; the zip's are UTC.
commit_time=$(git -C "$source_dir" log -1 --format=%ct HEAD)
stored_time=$((commit_time + commit_time % 2))
expected_time=$(date -u -d "@$stored_time" +%Y%m%d.%H%M%S)
while read -r entry_time name; do
    [[ "$entry_time" == "$expected_time" ]] ||
        fail "$name is dated $entry_time, not the commit's time $expected_time (UTC, rounded up)"
done < <(TZ=UTC zipinfo -T "$zip_file" | awk '/^[-d]/ { print $7, $NF }')

echo "$(basename "$zip_file"): $(stat -c %s "$zip_file") bytes, $(wc -l <<<"$listed") files"
[[ $failures -eq 0 ]]
