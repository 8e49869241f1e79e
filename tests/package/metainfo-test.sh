#!/bin/sh
# The AppStream metainfo and the desktop entry as software centres and menus read them:
# appstreamcli --pedantic and desktop-file-validate find no error and no warning, and the
# entry has the generic name and keywords that searches use.
# Usage: metainfo-test.sh METAINFO DESKTOP_ENTRY
set -eu

metainfo=$1
entry=$2
fail() { echo "FAIL: $1"; exit 1; }
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
appstreamcli validate --pedantic --no-net "$metainfo" >"$log" 2>&1 && status=0 || status=$?
cat "$log"
[ "$status" -eq 0 ] || fail "appstreamcli finds the metainfo invalid"
! grep -Eq '^(E|W):' "$log" || fail "appstreamcli warns about the metainfo"
grep -q '<launchable type="desktop-id">varnu2brelloc.desktop</launchable>' "$metainfo" \
  || fail "the metainfo does not launch the desktop entry"

desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -q '^GenericName=.' "$entry" || fail "the desktop entry has no GenericName"
grep -q '^Keywords=.*;' "$entry" || fail "the desktop entry has no Keywords"
