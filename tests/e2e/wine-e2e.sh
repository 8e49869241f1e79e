#!/bin/sh
# Starts the built program under Wine and uses it by keys alone, as a person without a mouse
# would: Space on Open and Esc in the Open dialog give the box "File Not Loaded!", which
# Enter closes; Enter on Open, a typed path and Enter convert a file; Alt+F4 ends the
# program. Keeps a screenshot of the window. Runs on a display with a window
# manager and with a Wine prefix of its own (tests/support/with-xvfb --wm, with-wine).
# Usage: wine-e2e.sh PROGRAM.exe WORK_FOLDER OUTPUT.png
# Exits 77 (skipped) when the X tools are not installed.
set -eu

program=$1
work=$2
output=$3
title="varnu to brelloc csv"

for tool in xdotool import convert winepath wine; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
file="$work/prices.csv"
printf 'Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n2020-01-13,11,12,10,11.5,999\n' >"$file"
printf '2020.01.10,00:00,10.5,11,10.1,10.9\r\n2020.01.13,00:00,11,12,10,11.5\r\n' >"$work/expected.csv"

pid=''
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT
wine "$program" &
pid=$!

# Polls a condition every tenth of a second, for at most 60 seconds.
wait_for() {
  what=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || { echo "timed out waiting for $what"; exit 1; }
    sleep 0.1
  done
}
program_runs() { kill -0 "$pid" 2>/dev/null || { echo "the program ended early"; exit 1; }; }
find_window() { program_runs && window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$window" ]; }
converted() { program_runs && cmp -s "$file" "$work/expected.csv"; }

wait_for "the window" find_window "$title"
main=$window
xdotool windowactivate --sync "$main"

# The dialog's title is in the system's language: it is known as the program's other window
# (Wine names the class of a program's windows after the program).
other_window() {
  program_runs || return 1
  for candidate in $(xdotool search --onlyvisible --class "$(basename "$program")" 2>/dev/null); do
    [ "$candidate" = "$main" ] || { dialog=$candidate; return 0; }
  done
  return 1
}
no_other_window() { ! other_window; }
box() { program_runs && box=$(xdotool search --onlyvisible --name "^varnu to brelloc\$" 2>/dev/null | head -n 1) && [ -n "$box" ]; }

# The focus is on Open from the start: Space opens the dialog, Esc cancels it, and Enter
# closes the box that says so.
xdotool key --clearmodifiers space
wait_for "the Open dialog" other_window
xdotool windowactivate --sync "$dialog"
xdotool key --clearmodifiers Escape
wait_for "the box after a cancelled dialog" box
xdotool windowactivate --sync "$box"
xdotool key --clearmodifiers Return
wait_for "the box to close" no_other_window
cmp -s "$file" "$work/expected.csv" && { echo "converted without a file chosen"; exit 1; }

# Enter on Open, the path typed into the dialog, Enter.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers Return
wait_for "the Open dialog" other_window
xdotool windowactivate --sync "$dialog"
xdotool type --delay 20 "$(winepath -w "$file")"
xdotool key --clearmodifiers Return
wait_for "the converted file" converted

# Mapped is not yet painted: take the window with its frame until the picture has more than
# the background and one other colour.
colours=0
take() {
  import -frame -window "$main" "$output" 2>/dev/null || return 1
  colours=$(convert "$output" -format %k info:)
  [ "$colours" -gt 2 ]
}
wait_for "a painted window" take
echo "$output: $(convert "$output" -format %wx%h info:), $colours colours"

# Closing the window ends the program.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+F4
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for "the program to end" ended
status=0
wait "$pid" || status=$?
pid=''
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
