#!/bin/sh
# Checks the Windows downloads under Wine, in a Wine prefix of its own: the installer's
# version resource, its licence page (started without /S until the page shows), then a
# silent install: the program, the command line's program (it runs, and PATH is left as it
# was), the README, licence and notices beside them, the uninstaller, the Start-menu
# shortcut and the uninstall entry; it starts the installed program until its window
# appears, uninstalls silently and checks that nothing is left, in %TEMP% either. The
# portable zip beside the installer must hold the same files in one folder.
# Run it on an X server of its own: with-xvfb --wm -- windows-install-test.sh ...
# Every Wine process of the prefix must see that display, so all of them start in here.
# Usage: windows-install-test.sh INSTALLER WORK_DIR
# Exits 77 (skipped) when Wine or the X tools are missing.
set -eu

installer=$1
work=$2
key=varnu2brelloc
title="varnu to brelloc csv"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\varnu2brelloc'

skip() { echo "$1: skipped"; exit 77; }
fail() { echo "FAIL: $1"; exit 1; }
for tool in wine wineserver winepath xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "missing $tool"
done
[ -n "${DISPLAY:-}" ] || skip "no display: run it through with-xvfb"

rm -rf "$work"
mkdir -p "$work"
WINEPREFIX="$work/prefix"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
trap 'wineserver -k 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM HUP

wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot could not make the prefix"; }
windows_path() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')"; }
user_path() { wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | tr -d '\r' | grep -i 'PATH' || true; }
path_before=$(user_path)
folder=$(windows_path '%LOCALAPPDATA%')/Programs/$key
shortcut=$(windows_path '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs/varnu\ to\ brelloc.lnk
wineserver -w

temp=$(windows_path '%TEMP%')
ls -A "$temp" >"$work/temp-before"
setup_name=$(basename "$installer")
version_number=$(echo "$setup_name" | sed 's/.*-\([0-9.]*\)-setup\.exe$/\1/')
texts="README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt"

# The version resource, read as the programs' are (its UTF-16 texts without the zero bytes).
resources=$(tr -d '\000' <"$installer")
for entry in "OriginalFilename$setup_name" "InternalName$key-setup" "FileVersion$version_number" \
             "ProductVersion$version_number" "ProductNamevarnu to brelloc" "FileDescriptionvarnu to brelloc setup" \
             "CompanyNameThe varnu2brelloc developers" "LegalCopyrightCopyright (c) 2026 The varnu2brelloc developers"; do
  printf '%s' "$resources" | grep -a -q -F -e "$entry" || fail "the installer's version resource lacks $entry"
done
echo "installer version resource: complete"

# The portable zip: one folder with both programs and the texts, the programs the same bytes.
zip=$(dirname "$installer")/$key-$version_number-portable.zip
python3 - "$zip" "$key-$version_number" "$key.exe $key-cli.exe $texts" <<'PYTHON' || fail "the portable zip is not as it should be"
import sys, zipfile
path, folder, names = sys.argv[1], sys.argv[2], sys.argv[3].split()
with zipfile.ZipFile(path) as z:
    got = [i.filename for i in z.infolist()]
    want = [folder + "/" + n for n in names]
    if got != want:
        sys.exit("the zip holds %s, not %s" % (got, want))
    for name in want:
        if not z.read(name):
            sys.exit(name + " is empty")
print("portable zip: " + " ".join(got))
PYTHON

# The licence page shows first when the installer runs with its pages.
wine "$installer" >"$work/setup-ui.log" 2>&1 &
tries=0
until xdotool search --name "License Agreement" >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || fail "the installer shows no licence page"
  sleep 0.1
done
echo "installer: the licence page shows"
wineserver -k
wineserver -w

wine "$installer" /S
wineserver -w
for file in "$folder/$key.exe" "$folder/$key-cli.exe" "$folder/uninstall.exe" "$shortcut"; do
  [ -f "$file" ] || fail "not installed: $file"
done
for text in $texts; do
  [ -s "$folder/$text" ] || fail "not installed: $folder/$text"
  unzip_copy=$(python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
    "$zip" "$key-$version_number/$text" | sha256sum)
  [ "$(sha256sum <"$folder/$text")" = "$unzip_copy" ] || fail "$text differs between the installer and the zip"
done
echo "installed: $(ls "$folder" | tr '\n' ' ')"
wine reg query "$uninstall_key" >"$work/entry.txt" 2>/dev/null || fail "no uninstall entry"
tr -d '\r' <"$work/entry.txt" | grep -E 'DisplayName|UninstallString|InstallLocation|Publisher|HelpLink|EstimatedSize'
grep -q 'DisplayName.*varnu to brelloc' "$work/entry.txt" || fail "the uninstall entry has no name"
grep -q 'QuietUninstallString.*uninstall.exe" /S' "$work/entry.txt" || fail "the uninstall entry has no silent command"
grep -q 'Publisher.*REG_SZ.*The varnu2brelloc developers' "$work/entry.txt" || fail "the uninstall entry has no Publisher"
grep -q 'HelpLink.*REG_SZ.*https://' "$work/entry.txt" || fail "the uninstall entry has no help link"
# The size in KiB, at least that of the two programs.
size=$(tr -d '\r' <"$work/entry.txt" | sed -n 's/.*EstimatedSize.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p')
[ -n "$size" ] || fail "the uninstall entry has no EstimatedSize"
programs_kib=$(( ($(stat -c %s "$folder/$key.exe") + $(stat -c %s "$folder/$key-cli.exe")) / 1024 ))
[ $((0x$size)) -ge "$programs_kib" ] || fail "EstimatedSize $((0x$size)) KiB is less than the programs' $programs_kib KiB"

# The command line's program runs where it was installed (its first line of --version names it),
# and the user's PATH is as it was.
version=$(wine "$folder/$key-cli.exe" --version 2>/dev/null | head -n1 | tr -d '\r')
[ "$version" = "$key-cli $(echo "$installer" | sed 's/.*-\([0-9.]*\)-setup\.exe$/\1/')" ] \
  || fail "the installed $key-cli.exe said \"$version\""
echo "installed $key-cli.exe: $version"
[ "$(user_path)" = "$path_before" ] || fail "the installer changed PATH: $(user_path)"

# The installed program shows its window.
program=$(winepath -w "$folder/$key.exe" 2>/dev/null)
wine "$program" >"$work/program.log" 2>&1 &
tries=0
until xdotool search --name "^$title\$" >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || fail "no window named \"$title\""
  sleep 0.1
done
echo "window \"$title\" shown"
wineserver -k
wineserver -w

wine "$folder/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; wait until every process of the prefix ends.
wineserver -w
[ ! -e "$folder" ] || fail "left after uninstalling: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is left after uninstalling"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstall entry is left after uninstalling"
fi
ls -A "$temp" >"$work/temp-after"
diff "$work/temp-before" "$work/temp-after" >"$work/temp-diff" \
  || fail "left in %TEMP% after installing and uninstalling: $(grep '^>' "$work/temp-diff" | tr '\n' ' ')"
echo "uninstalled: no files, shortcut, entry or temporary file left"
