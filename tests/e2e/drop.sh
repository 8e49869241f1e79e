#!/bin/sh
# Drops files on the built program's window from another program, as from a file manager: a
# press on the drag source's window, the pointer moved onto the program's window, the button
# let go, with the X drag-and-drop protocol between the two programs. A file is converted; a
# file whose first record starts with no date is left as it is after Esc on the question; a
# folder is refused in a box. Runs on a display with a window manager (with-xvfb --wm).
# Usage: drop.sh PROGRAM DRAG_SOURCE WORK_FOLDER
# Exits 77 (skipped) when xdotool is missing.
set -eu

program=$1 source=$2 work=$3
command -v xdotool >/dev/null 2>&1 || { echo "missing xdotool: skipped"; exit 77; }
unset QT_QPA_PLATFORM
# In a sanitized build: libxkbcommon-x11 hands strndup a length beyond its string, which
# strict string checks report although strndup stops at the terminator.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export ASAN_OPTIONS
fi
TITLE='varnu to brelloc csv'
BOX_TITLE='varnu to brelloc'

rm -rf "$work"
mkdir -p "$work/records"
pid='' source_pid=''
cleanup() {
  for p in $source_pid $pid; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the command until it succeeds, for at most a minute.
wait_for() {
  what=$1
  shift
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "timed out waiting for $what"
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
}

window_named() {
  xdotool search --onlyvisible --name "^$1\$" | head -n 1 | grep .
}

# The middle of a window, in its own coordinates: the position xdotool reports for a window
# the window manager has framed may be the frame's.
middle_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((WIDTH / 2)) $((HEIGHT / 2))"
}

active_is() {
  [ "$(xdotool getactivewindow getwindowname)" = "$1" ]
}

said() {
  grep -qx "$1" "$work/source.out"
}

# Drags the paths from the drag source onto the form and lets go once the form has said it
# takes them.
drop() {
  names=$*
  "$source" "$@" >"$work/source.out" &
  source_pid=$!
  wait_for "the drag source" window_named 'vb drag source'
  drag_source=$(window_named 'vb drag source')
  # shellcheck disable=SC2046
  xdotool mousemove --window "$drag_source" --sync $(middle_of "$drag_source") mousedown 1
  # The drag starts once the pointer moves with the button down, as in a file manager.
  for _ in 1 2 3 4 5 6; do
    xdotool mousemove_relative --sync -- -5 0
  done
  # shellcheck disable=SC2046
  set -- $(middle_of "$form")
  # Over the form, the pointer brings the form's answer.
  tries=0
  until said accepted; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "the form did not take the drag of $names"
    xdotool mousemove --window "$form" --sync $(($1 + tries % 2)) "$2"
    sleep 0.1
  done
  xdotool mouseup 1
  wait_for "the end of the drag" said dropped
}

# Ends the drag source once the form has what it dropped.
end_drag() {
  kill "$source_pid"
  wait "$source_pid" 2>/dev/null || true
  source_pid=''
}

# Answers the box over the form with the key, once it has the keyboard.
answer_box() {
  wait_for "the box" window_named "$BOX_TITLE"
  xdotool windowactivate --sync "$(window_named "$BOX_TITLE")" || true
  wait_for "the box to take keys" active_is "$BOX_TITLE"
  xdotool key --clearmodifiers "$1"
  wait_for "the box to close" sh -c "! xdotool search --onlyvisible --name '^$BOX_TITLE\$' | grep -q ."
}

printf 'Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n2020-01-13,1,2,3,4,5\r\n' >"$work/prices.csv"
printf '2020.01.10,00:00,10.5,11,10.1,10.9\r\n2020.01.13,00:00,1,2,3,4\r\n' >"$work/expected.csv"
printf '"Date","Open"\r\n"1985-01-02",3.18,3.2,3.1,3.15\r\n' >"$work/r.csv"
cp "$work/r.csv" "$work/r-before.csv"

"$program" &
pid=$!
wait_for "the window" window_named "$TITLE"
form=$(window_named "$TITLE")

drop "$work/prices.csv"
wait_for "the dropped file converted" cmp -s "$work/prices.csv" "$work/expected.csv"
end_drag
echo "a dropped file: converted"

drop "$work/r.csv"
answer_box Escape
end_drag
cmp -s "$work/r.csv" "$work/r-before.csv" || fail "the file without a date changed after Esc on the question"
echo "a dropped file whose first record starts with no date: asked, left as it is after Esc"

drop "$work/records"
answer_box Return
end_drag
echo "a dropped folder: refused in a box"

xdotool windowactivate --sync "$form" || true
wait_for "the form to take keys" active_is "$TITLE"
xdotool key --clearmodifiers alt+F4
status=0
wait "$pid" || status=$?
pid=''
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo ok
