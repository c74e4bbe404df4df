#!/usr/bin/env bash
# The release date is written once, in debian/changelog, and the build writes it into the manual
# page and the metainfo when CMake configures. A new changelog entry must therefore configure the
# build again: here a copy of the sources is configured once, its changelog re-dated, and the
# build tool run again, which must carry the new date into both files.
#
#   check-changelog-reconfigures.sh <source dir> <the build's own binary dir, left out of the copy>
set -euo pipefail
source_dir=$1 binary_dir=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sources alone: no build trees (the package build's is obj-*, inside the sources), no git.
excludes=(--exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*')
case $binary_dir in
"$source_dir"/*) excludes+=("--exclude=./${binary_dir#"$source_dir"/}") ;;
esac
mkdir "$work/source"
tar -C "$source_dir" "${excludes[@]}" -cf - . | tar -C "$work/source" -xf -

build=$work/build
cmake -S "$work/source" -B "$build" -G Ninja -DKVIRL_BUILD_TESTS=OFF -DKVIRL_BUILD_BENCHMARKS=OFF \
    >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log" >&2
    echo "FAIL: the copy does not configure" >&2
    exit 1
}

# A date no release of Kvirl has, in the changelog's form and as the built files write it.
new_date="Tue, 02 Mar 2032 08:00:00 +0000" new_day=2032-03-02
changelog=$work/source/debian/changelog
# Ninja compares modification times; a second apart, the change cannot fall within the
# configure's own.
sleep 1
sed -i -E "0,/^ -- /s/^( -- .*>  ).*/\\1$new_date/" "$changelog"
grep -q "^ -- .*>  $new_date\$" "$changelog" || {
    echo "FAIL: could not re-date the newest entry of the copy's changelog" >&2
    exit 1
}

# Ninja runs CMake again before anything else when a file the configure read has changed; its
# own manifest is the target that asks for no more than that.
cmake --build "$build" --target build.ninja >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    echo "FAIL: the build tool fails after the changelog was re-dated" >&2
    exit 1
}

failures=0
metainfo=$build/packaging/io.github.kvirl.Kvirl.metainfo.xml
grep -q "<release [^>]*date=\"$new_day\"" "$metainfo" ||
    { echo "FAIL: the metainfo's release is not dated $new_day: $(grep '<release ' "$metainfo")" >&2; failures=1; }
header=$(grep -m 1 '^\.TH ' "$build/packaging/kvirl.6")
[[ $header == ".TH KVIRL 6 $new_day "* ]] ||
    { echo "FAIL: the manual page's header is not dated $new_day: $header" >&2; failures=1; }
[[ $failures -eq 0 ]] || exit 1
echo "a re-dated changelog reaches the metainfo and the manual page"
