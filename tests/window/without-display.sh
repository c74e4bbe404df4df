#!/bin/sh
# Starts the program with no display at all: it must fail with status 1 and one clear line.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
expected="kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
if [ "$status" -ne 1 ] || [ "$out" != "$expected" ]; then
    echo "status $status, output:"
    echo "$out"
    exit 1
fi
