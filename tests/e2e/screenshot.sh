#!/bin/sh
# Starts the program on a virtual X display and takes a screenshot of its window.
# Usage: screenshot.sh PROGRAM OUTPUT.png
# Exits 77 (skipped) when the X tools are not installed.
set -eu

program=$1
output=$2
title="varnu to brelloc csv"
with_xvfb="$(dirname "$0")/../support/with-xvfb"

for tool in Xvfb xwd convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done

# In a sanitized build: libxkbcommon-x11 hands strndup a length beyond its string, which
# strict string checks report although strndup stops at the terminator.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export ASAN_OPTIONS
fi

# The rest runs on an X server of its own, which ends with it.
export program output title
exec "$with_xvfb" --screen 640x480x24 sh -eu -c '
  unset QT_QPA_PLATFORM
  rm -f "$output"
  "$program" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # Mapped is not yet painted: take the window until the picture has more than the
  # background and one other colour.
  tries=0 colours=0
  while [ "$colours" -le 2 ]; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window was taken"; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "no painted window named \"$title\""; exit 1; }
    sleep 0.1
    xwd -silent -name "$title" >"$output.xwd" 2>/dev/null || continue
    convert "xwd:$output.xwd" "$output"
    rm -f "$output.xwd"
    colours=$(convert "$output" -format %k info:)
  done
  echo "$output: $(convert "$output" -format %wx%h info:), $colours colours"
'
