#!/bin/sh
# Builds the Debian package from the build folder, checks its files and runs lintian on it
# (any error or warning fails), installs it on this machine, checks the installed desktop
# entry and icon, starts the installed program on a virtual X display until its window
# appears, and removes the package again.
# Usage: install-test.sh CPACK BUILD_DIR WORK_DIR PROGRAM...
# PROGRAM... are the programs the build has made, each to be in the package with its
# manual page.
# Exits 77 (skipped) when not root, when a tool is missing, or when the program is already
# installed here (the test would otherwise remove it).
set -eu

cpack=$1
build=$2
work=$3
shift 3
programs=$*
name=varnu2brelloc
title="varnu to brelloc csv"
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with-xvfb"
entry=/usr/share/applications/$name.desktop
icon=/usr/share/icons/hicolor/scalable/apps/$name.svg

skip() { echo "$1: skipped"; exit 77; }
fail() { echo "FAIL: $1"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-deb dpkg-shlibdeps desktop-file-validate lintian Xvfb xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || skip "missing $tool"
done
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed' || [ -e "/usr/bin/$name" ]; then
  skip "$name is installed on this machine already"
fi

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack could not build the package"; }
set -- "$work"/"$name"_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one package in $work, found: $*"
deb=$1
echo "package: $deb"

# Only the programs and their manual pages, the entry, the icon and the files Debian asks
# for: a test or benchmark install rule would show here.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $NF }' | sort >"$work/files"
{
  for program in $programs; do
    printf '%s\n' "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"
  done
  printf '%s\n' ".$entry" ".$icon" "./usr/share/doc/$name/copyright" \
    "./usr/share/doc/$name/changelog.Debian.gz" "./usr/share/lintian/overrides/$name"
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"

# Debian's own checks: any error or warning fails; the notes at info level are shown only.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 \
  && lintian_status=0 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings (exit status $lintian_status)"
echo "lintian: no errors, no warnings"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in
  *libqt6widgets6*libc6*|*libc6*libqt6widgets6*) ;;
  *) fail "the Depends line lacks the computed library dependencies" ;;
esac

remove() {
  dpkg --purge "$name" >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "could not remove $name"; }
  [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name is left after the package was removed"
}
trap remove EXIT
trap 'exit 1' INT TERM HUP

DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get could not install the package"; }
dpkg-query -W -f='${Status}' "$name" | grep -q 'ok installed' || fail "$name is not installed"

desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
[ -s "$icon" ] || fail "the icon $icon is not installed"
[ "$(sed -n 's/^Icon=//p' "$entry")" = "$name" ] || fail "the desktop entry names another icon"
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$(command -v "$command")" = "/usr/bin/$name" ] || fail "Exec=$command is not the installed program"

# Start it as the desktop entry does, with nothing from the build or test environment.
env -i PATH=/usr/bin:/bin HOME="$work" command="$command" title="$title" log="$work/program.log" \
  "$with_xvfb" --screen 640x480x24 sh -eu -c '
  "$command" >"$log" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true" EXIT
  tries=0
  until xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\":"; do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "FAIL: the program ended before its window appeared"; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || { cat "$log"; echo "FAIL: no window named \"$title\""; exit 1; }
    sleep 0.1
  done
  echo "window \"$title\" is shown"
' || fail "the installed program did not show its window"
