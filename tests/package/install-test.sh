#!/bin/sh
# Builds the two Debian packages from the build folder (the command line's and the window's),
# checks their files, runs lintian on each (any error or warning fails, and the hardening,
# section and desktop-entry tags too), checks the packaged programs' hardening, installs the
# command line's package alone and then the window's, checks the installed desktop entry,
# icons and metainfo, starts the installed program on a virtual X display until its window
# appears, and removes the packages again.
# Usage: install-test.sh CPACK BUILD_DIR WORK_DIR
# Exits 77 (skipped) when not root, when a tool is missing, or when the program is already
# installed here (the test would otherwise remove it).
set -eu

cpack=$1
build=$2
work=$3
name=varnu2brelloc
cli=varnu2brelloc-cli
title="varnu to brelloc csv"
here="$(cd "$(dirname "$0")" && pwd)"
with_xvfb="$here/../support/with-xvfb"
entry=/usr/share/applications/$name.desktop
icon=/usr/share/icons/hicolor/scalable/apps/$name.svg
sizes="16 22 24 32 48 64 128 256"
metainfo=/usr/share/metainfo/example.c_seed_892111ef.$name.metainfo.xml

skip() { echo "$1: skipped"; exit 77; }
fail() { echo "FAIL: $1"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian readelf Xvfb xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || skip "missing $tool"
done
for package in "$name" "$cli"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || [ -e "/usr/bin/$package" ]; then
    skip "$package is installed on this machine already"
  fi
done

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack could not build the packages"; }
set -- "$work"/"$name"_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one package $name in $work, found: $*"
deb=$1
set -- "$work"/"$cli"_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one package $cli in $work, found: $*"
cli_deb=$1
echo "packages: $cli_deb $deb"

# Only the programs and their manual pages, the entry, the icons, the metainfo and the files
# Debian asks for: a test or benchmark install rule would show here.
docs() {
  printf '%s\n' "./usr/share/doc/$1/copyright" "./usr/share/doc/$1/changelog.Debian.gz" \
    "./usr/share/doc/$1/changelog.gz" "./usr/share/doc/$1/README.md" "./usr/share/lintian/overrides/$1"
}
check_files() {
  dpkg-deb -c "$1" | awk '$1 ~ /^-/ { print $NF }' | sort >"$work/files"
  sort >"$work/expected"
  diff -u "$work/expected" "$work/files" || fail "$(basename "$1") holds other files than expected"
}
{
  printf '%s\n' "./usr/bin/$cli" "./usr/share/man/man1/$cli.1.gz" \
    "./usr/share/bash-completion/completions/$cli" "./usr/share/zsh/vendor-completions/_$cli" \
    "./usr/share/fish/vendor_completions.d/$cli.fish"
  docs "$cli"
} | check_files "$cli_deb"
{
  printf '%s\n' "./usr/bin/$name" "./usr/share/man/man1/$name.1.gz" ".$entry" ".$icon" ".$metainfo"
  for size in $sizes; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/$name.png"
  done
  docs "$name"
} | check_files "$deb"

# Debian's own checks, every tag shown: any error or warning fails, and so do the notes
# that the programs lack hardening, keep sections a package strips or lack keywords.
for package in "$cli_deb" "$deb"; do
  lintian -I --pedantic --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 \
    && lintian_status=0 || lintian_status=$?
  echo "lintian -I --pedantic $(basename "$package"):"
  grep -v '^running with root privileges' "$work/lintian.log" || true
  [ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings (exit status $lintian_status)"
  ! grep -E 'hardening-no-|binary-has-unneeded-section|desktop-entry-lacks-keywords-entry' "$work/lintian.log" \
    || fail "lintian finds the programs' build or the desktop entry lacking"
done
echo "lintian: no errors, no warnings"

# The programs as packaged, after the package's stripping.
rm -rf "$work/unpacked"
dpkg-deb -x "$cli_deb" "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
sh "$here/check-hardening.sh" "$work/unpacked/usr/bin/$cli" "$work/unpacked/usr/bin/$name" \
  || fail "a packaged program lacks hardening"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends of $name: $depends"
case "$depends" in
  *libqt6widgets6*libc6*|*libc6*libqt6widgets6*) ;;
  *) fail "the Depends line lacks the computed library dependencies" ;;
esac
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
echo "Depends of $cli: $cli_depends"
case "$cli_depends" in
  *libc6*) ;;
  *) fail "the Depends line of $cli lacks the computed library dependencies" ;;
esac
case "$cli_depends" in
  *qt*|*Qt*) fail "$cli depends on Qt" ;;
esac
dpkg-deb -f "$deb" Recommends | grep -q "$cli" || fail "$name does not recommend $cli"

remove() {
  dpkg --purge "$name" "$cli" >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "could not remove the packages"; }
  [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name is left after the package was removed"
  [ ! -e "/usr/bin/$cli" ] || fail "/usr/bin/$cli is left after the package was removed"
}
trap remove EXIT
trap 'exit 1' INT TERM HUP

install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$@" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get could not install $*"; }
}

# The command line on its own, as on a server: no Qt comes with it.
install "$cli_deb"
dpkg-query -W -f='${Status}' "$cli" | grep -q 'ok installed' || fail "$cli is not installed"
"/usr/bin/$cli" --version | head -n1
# --help's last line names the manual page and the README where the package put them.
last=$("/usr/bin/$cli" --help | tail -n1)
echo "--help ends: $last"
readme=$(printf '%s\n' "$last" | grep -o '/[^ ]*README[^ ]*') || fail "--help's last line names no README: $last"
[ -s "$readme" ] || fail "--help names $readme, which the package does not install"
printf '%s\n' "$last" | grep -q "man $cli" || fail "--help's last line names no manual page: $last"

install "$deb"
dpkg-query -W -f='${Status}' "$name" | grep -q 'ok installed' || fail "$name is not installed"

appstreamcli validate --pedantic --no-net "$metainfo" || fail "the installed metainfo is not valid"
for size in $sizes; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/$name.png
  # The PNG's header: its signature, then the width and height, 4 bytes each from byte 16.
  [ "$(head -c 4 "$png" | tail -c 3)" = PNG ] || fail "$png is not a PNG"
  [ $((0x$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n'))) -eq "$size" ] || fail "$png is not $size pixels wide"
done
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
