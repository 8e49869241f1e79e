#!/bin/sh
# Runs screen-reader.py on a session bus of its own, with the accessibility bus and registry
# that the bus starts on demand. Runs on a display with a window manager (with-xvfb --wm).
# Usage: screen-reader.sh PROGRAM WORK_FOLDER
# Exits 77 (skipped) when the tools are not installed.
set -eu

for tool in xdotool dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done
# Debian's GObject bindings belong to Debian's Python, which another python3 first on the
# PATH may not see.
python=''
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "missing Python's Atspi bindings (gir1.2-atspi-2.0, python3-gi): skipped"; exit 77; }

# In a sanitized build: libxkbcommon-x11 hands strndup a length beyond its string, which
# strict string checks report although strndup stops at the terminator.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export ASAN_OPTIONS
fi

exec dbus-run-session -- "$python" "$(dirname "$0")/screen-reader.py" "$1" "$2"
