#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a desktop expects there: the executable,
# its manual page, the desktop entry, the icon theme's PNGs at their sizes and the AppStream metainfo, and that
# desktop-file-validate and appstreamcli accept them, on their own and as a tree.
#
#   check-installed-tree.sh <build dir> <app id> <executable's folder under the prefix> <png size>...
set -euo pipefail
build=$1 app_id=$2 bin_dir=$3
shift 3
sizes=("$@")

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

exec_name=$(entry Exec)
exec_name=${exec_name%% *}
[[ -x $prefix/usr/$bin_dir/$exec_name ]] ||
    fail "Exec=$exec_name is not an installed executable in $bin_dir"
[[ -f $share/man/man6/$exec_name.6 ]] || fail "no manual page $exec_name(6)"

# Each theme PNG must be where the desktop entry's Icon name leads and as large as its folder
# says; the width and height are the big-endian words at bytes 16 and 20 of a PNG.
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
done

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
