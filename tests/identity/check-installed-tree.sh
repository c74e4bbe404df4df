#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a desktop expects there: the executable,
# its manual page, the desktop entry, the icon theme's PNGs at their sizes and the AppStream
# metainfo, that the metainfo and the manual page carry the program's version and release date,
# and that desktop-file-validate and appstreamcli accept them, on their own and as a tree.
#
#   check-installed-tree.sh <build dir> <executable's folder under the prefix>
#                           <folder of the built icons> <version>
set -euo pipefail
build=$1 bin_dir=$2 icon_dir=$3 version=$4
# The application id, written out here rather than taken from the build: the desktop entry's file
# name, the metainfo's id and the icons' names are how desktops and software centres find Kvirl,
# and a changed id, even in its case, loses it there.
app_id=io.github.kvirl.Kvirl
# The sizes the icon theme gets, written out here rather than taken from the list that installs
# them, so that a size dropped from that list shows.
sizes=(16 32 48 64 128 256)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
share=$prefix/usr/share

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
[[ -f $desktop ]] || fail "no desktop entry at ${desktop#"$prefix"}"
[[ -f $metainfo ]] || fail "no metainfo at ${metainfo#"$prefix"}"
if [[ $failures -ne 0 ]]; then
    echo "installed files:" >&2
    (cd "$prefix" && find . -type f | sort) >&2
    exit 1
fi

entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Name) == "Квирл" ]] || fail "desktop entry Name is '$(entry Name)'"
[[ $(entry Categories) == "Game;Amusement;" ]] || fail "desktop entry Categories is '$(entry Categories)'"
# A window program: a launcher that opened a terminal beside it would be wrong.
[[ $(entry Terminal) == false ]] || fail "desktop entry Terminal is '$(entry Terminal)', not false"
[[ $(entry Icon) == "$app_id" ]] || fail "desktop entry Icon is '$(entry Icon)', not $app_id"

# The metainfo names the component, its desktop entry and the executable it provides.
metainfo_element() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo"; }
[[ $(metainfo_element id) == "$app_id" ]] || fail "the metainfo's id is '$(metainfo_element id)', not $app_id"
[[ $(metainfo_element launchable) == "$app_id.desktop" ]] ||
    fail "the metainfo launches '$(metainfo_element launchable)', not $app_id.desktop"

exec_name=$(entry Exec)
exec_name=${exec_name%% *}
[[ -x $prefix/usr/$bin_dir/$exec_name ]] ||
    fail "Exec=$exec_name is not an installed executable in $bin_dir"
binary=$(metainfo_element binary)
[[ $binary == "$exec_name" ]] || fail "the metainfo's <binary> is '$binary', not the desktop entry's Exec $exec_name"
[[ -x $prefix/usr/$bin_dir/$binary ]] ||
    fail "the metainfo's <binary> $binary is not an installed executable in $bin_dir"
manual=$share/man/man6/$exec_name.6
[[ -f $manual ]] || fail "no manual page $exec_name(6)"

# The newest release the metainfo lists, and the version in the manual page's header (the fourth
# argument of .TH, which man prints at the foot of the page), are the program's. Both are dated
# as the newest entry of debian/changelog, where the release date is written; its day as written
# there, whatever the time zone.
changelog=$(dirname "${BASH_SOURCE[0]}")/../../debian/changelog
read -r _ day month year _ <<<"$(dpkg-parsechangelog -l "$changelog" -S Date)"
released=$(date -d "$day $month $year" +%F)
release=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[[ $release == "$version" ]] || fail "the metainfo's newest release is '$release', not $version"
release_date=$(sed -n 's/.*<release [^>]*date="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[[ $release_date == "$released" ]] ||
    fail "the metainfo's newest release is dated '$release_date', not $released as debian/changelog"
header=$(grep -m 1 '^\.TH ' "$manual" || true)
th_pattern='^\.TH +[^ ]+ +[^ ]+ +([^ ]+) +"([^"]*)"'
if [[ $header =~ $th_pattern ]]; then
    [[ ${BASH_REMATCH[2]} == "Kvirl $version" ]] ||
        fail "the manual page's header gives '${BASH_REMATCH[2]}', not 'Kvirl $version'"
    [[ ${BASH_REMATCH[1]} == "$released" ]] ||
        fail "the manual page is dated '${BASH_REMATCH[1]}', not $released as debian/changelog"
else
    fail "the manual page's header '$header' gives no version"
fi

# Each theme PNG must be where the desktop entry's Icon name leads and as large as its folder
# says; the width and height are the big-endian words at bytes 16 and 20 of a PNG. It must also
# be the very file the build drew, whose pixels the identity tests check.
icon=$(entry Icon)
for size in "${sizes[@]}"; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [[ ! -f $png ]]; then
        fail "no icon ${png#"$prefix"}"
        continue
    fi
    read -r -a dims <<<"$(od -An -tu1 -j16 -N8 "$png")"
    width=$(((dims[0] << 24) | (dims[1] << 16) | (dims[2] << 8) | dims[3]))
    height=$(((dims[4] << 24) | (dims[5] << 16) | (dims[6] << 8) | dims[7]))
    [[ $width == "$size" && $height == "$size" ]] || fail "${png#"$prefix"} is ${width}x${height}"
    cmp -s "$png" "$icon_dir/kvirl-$size.png" ||
        fail "${png#"$prefix"} is not the build's kvirl-$size.png"
done
# And no other size.
expected_icons=$(for size in "${sizes[@]}"; do echo "${size}x${size}/apps/$icon.png"; done | sort)
installed_icons=$( (cd "$share/icons/hicolor" 2>/dev/null && find . -type f) | sed 's|^\./||' | sort)
if [[ $installed_icons != "$expected_icons" ]]; then
    fail "the icon theme's files differ from the expected ones (<):"$'\n'"$(
        diff <(echo "$expected_icons") <(echo "$installed_icons") || true)"
fi

# desktop-file-validate exits 0 on warnings; any word from it counts as a failure.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry"
[[ -z $report ]] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --strict "$metainfo" >/dev/null 2>&1 ||
    fail "appstreamcli rejects the metainfo: $(appstreamcli validate --no-net --strict "$metainfo" 2>&1)"
# Of the pedantic hints only the one about the capital letter in the id is expected: the id stays,
# since the desktop entry and the icons carry it.
pedantic=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1 | grep -E '^[EWIP]: ' |
    grep -v ': cid-contains-uppercase-letter ' || true)
[[ -z $pedantic ]] || fail "appstreamcli's pedantic hints: $pedantic"
# The tree check also finds the desktop entry the metainfo launches.
appstreamcli validate-tree --no-net --strict "$prefix" >/dev/null 2>&1 ||
    fail "appstreamcli rejects the tree: $(appstreamcli validate-tree --no-net --strict "$prefix" 2>&1)"

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed tree is complete and valid"
