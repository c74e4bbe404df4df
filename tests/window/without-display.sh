#!/bin/sh
# Starts the program where no window can be opened: with no display at all, and with an X or a
# Wayland display that nobody serves. Either way it must fail with status 1 and say so in one line, instead of
# Qt's abort.
program=$1
failures=0

expect() {
    what=$1 status=$2 last_line=$3 expected=$4
    if [ "$status" -ne 1 ] || [ "$last_line" != "$expected" ]; then
        echo "$what: status $status, last line: $last_line"
        failures=$((failures + 1))
    fi
}

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
expect "no display" $? "$out" \
    "kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"

# A display number no X server listens on here.
display=77
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display" "$program" 2>&1)
expect "unserved display" $? "$(printf '%s\n' "$out" | tail -n 1)" \
    "kvirl: cannot open the window on display \":$display\""
# Qt's own line says what went wrong with the display; the program's reason comes after it.
qt_line=$(printf '%s\n' "$out" | grep -n "could not connect to display" | head -n 1 | cut -d: -f1)
reason_line=$(printf '%s\n' "$out" | grep -n "^kvirl: " | tail -n 1 | cut -d: -f1)
if [ -z "$qt_line" ] || [ -z "$reason_line" ] || [ "$qt_line" -ge "$reason_line" ]; then
    echo "unserved display: Qt's reason is not followed by the program's:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
fi

# A Wayland display that no compositor serves.
out=$(env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="kvirl-nobody-$$" "$program" 2>&1)
expect "unserved Wayland display" $? "$(printf '%s\n' "$out" | tail -n 1)" \
    "kvirl: cannot open the window on Wayland display \"kvirl-nobody-$$\""

exit $failures
