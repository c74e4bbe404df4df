#!/usr/bin/env bash
# Packs the zip that Kvirl.exe is handed out in: the program, its licence, a README, the
# licences and notices of everything linked into it (Qt, the libraries Qt brings along, Qt's
# Russian strings, MinGW-w64's and GCC's run time), and BUILD.txt, which names the commit, the
# command and the exact Qt it was built from.
#
#   make-zip.sh <zip> <Kvirl.exe> <version> <source dir> <source state> <Qt's stamp> <README>
#               <manual page>
#
# The source state is what source-state.sh wrote down: the commit, its time, the changes since.
# The README's @MANUAL@ line becomes the manual page's controls and keys as plain text, since
# Windows has no man to read the page with.
#
# The notices are Debian's copyright files of the packages that the program was built from, as
# installed on this machine; the Qt build tree they came with is gone. The entries carry the
# time of the commit, so that the same commit and the same Kvirl.exe give the same zip.
set -euo pipefail
zip_file=$1
exe=$2
version=$3
source_dir=$4
source_state=$5
qt_stamp=$6
readme=$7
manual=$8

fail() {
    echo "make-zip.sh: $*" >&2
    exit 1
}

[[ -f "$qt_stamp" ]] || fail "no stamp of the Qt built for Windows at $qt_stamp (scripts/windows-qt)"
qt_source=$(sed -n 's/^source: qt6-base //p' "$qt_stamp")
[[ -n "$qt_source" ]] || fail "$qt_stamp names no qt6-base source version"
# Qt's notices are those of the machine's qt6-base-dev, which must be built from the same sources.
host_qt=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
[[ "$host_qt" == "$qt_source" ]] ||
    fail "the machine's qt6-base-dev is $host_qt, the Qt linked in $qt_source; scripts/windows builds Qt afresh"
package_versions() { dpkg-query -W -f='${Package} ${Version}, ' "$@" | sed 's/, $//'; }
translations=$(package_versions qt6-translations-l10n)
run_time=$(package_versions mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix)

# The manual page's CONTROLS and KEYS sections, left-adjusted and unhyphenated as suits a text
# file, each under a heading as the README's own.
manual_sections() {
    printf '.ad l\n' | groff -k -man -Tutf8 -P-cbou -rLL=78n -rHY=0 - "$manual" |
        awk '/^[^ ]/ { keep = ($0 == "CONTROLS" || $0 == "KEYS") }
             keep && /^[^ ]/ { heading = substr($0, 1, 1) tolower(substr($0, 2)); print heading
                               gsub(/./, "-", heading); print heading; next }
             keep { sub(/^       /, ""); print }'
}

commit=$(sed -n 1p "$source_state")
commit_time=$(sed -n 2p "$source_state")
changes=$(sed -n '3,$p' "$source_state")

stage=$(mktemp -d "${zip_file%.zip}.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/licenses"

cp "$exe" "$stage/Kvirl.exe"
cp "$source_dir/LICENSE" "$stage/LICENSE"
manual_text=$(manual_sections)
for heading in Controls Keys; do
    grep -qx "$heading" <<<"$manual_text" || fail "$manual has no ${heading^^} section for the README"
done
sed -e "s/@VERSION@/$version/" -e "s/@QT_VERSION@/${qt_source%%[+~-]*}/" "$readme" |
    MANUAL_TEXT=$manual_text awk '$0 == "@MANUAL@" { print ENVIRON["MANUAL_TEXT"]; print ""; next }
                                  { print }' >"$stage/README.txt"
cp /usr/share/common-licenses/LGPL-3 "$stage/licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"
cp /usr/share/doc/qt6-base-dev/copyright "$stage/licenses/qt6-base.txt"
cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licenses/qt6-translations-l10n.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-mingw-w64.txt"

{
    echo "Kvirl $version for 64-bit Windows: how Kvirl.exe was built"
    echo
    echo "Kvirl:        commit $commit"
    if [[ -n "$changes" ]]; then
        echo "              with changes not in that commit:"
        # Every line indented, which no ${changes//...} does for the first.
        # shellcheck disable=SC2001
        sed 's/^/                /' <<<"$changes"
    fi
    echo "Command:      scripts/windows, on Debian 12 (amd64), in a checkout of that commit"
    echo "Qt:           Debian's source package qt6-base $qt_source, with Debian's patches,"
    echo "              built as a static library for Windows by scripts/windows-qt as"
    echo "              recorded below; on Debian 12, apt-get source qt6-base=$qt_source"
    echo "              fetches those sources"
    echo "Translation:  qtbase_ru.qm of Debian's $translations, built into Kvirl.exe"
    echo "Run time:     $run_time"
    echo
    echo "How Qt was built (the stamp that scripts/windows-qt keeps beside it):"
    sed 's/^/  /' "$qt_stamp"
} >"$stage/BUILD.txt"

find "$stage" -exec touch -h -d "@$commit_time" {} +
rm -f "$zip_file"
# In a fixed order, with no owners or Unix times (-X), and DOS times read as UTC.
(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort |
    TZ=UTC zip -q -X -@ "$zip_file.part")
mv "$zip_file.part" "$zip_file"
