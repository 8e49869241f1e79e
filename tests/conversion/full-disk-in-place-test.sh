#!/usr/bin/env bash
# A save in place (the file has a second name) on a nearly full disk: a small tmpfs, mounted
# in a mount namespace of the test's own and reached through Wine's Z: drive. A new content
# whose growth does not fit fails with "Stream write error." before the first byte, the file
# untouched; one that fits goes through, also where the disk has no room to keep the new
# content beside the file.
# Usage: full-disk-in-place-test.sh CHILD WORK_DIR PREFIX
# Exits 77 (skipped) when Wine is missing or the test may not mount.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  command -v wine >/dev/null 2>&1 || { echo "missing wine: skipped"; exit 77; }
  # A namespace of its own lets an ordinary user mount a tmpfs; its Wine server, started
  # there, sees the mount.
  unshare --user --map-root-user --mount true 2>/dev/null ||
    { echo "may not make a user and mount namespace to mount a small tmpfs: skipped"; exit 77; }
  exec unshare --user --map-root-user --mount bash "$0" --inside "$@"
fi
shift
child=$1
work=$2
prefix=$3
# A /tmp of its own: the Wine server of this namespace is not the one outside. What the test
# uses of the old /tmp (a checkout or build folder there) is bound into the new one.
exec 9</tmp
mount -t tmpfs tmpfs /tmp || { echo "may not mount: skipped"; exit 77; }
for path in "$here" "$child" "$work" "$prefix"; do
  case $path in
    /tmp/?*)
      top=${path#/tmp/}
      top=${top%%/*}
      [ -e "/tmp/$top" ] || { mkdir "/tmp/$top" && mount --no-canonicalize --bind "/proc/self/fd/9/$top" "/tmp/$top"; } || exit 1
      ;;
  esac
done
rm -rf "$work"
mkdir -p "$work/disk"
mount -t tmpfs -o size=1m tmpfs "$work/disk" || { echo "may not mount: skipped"; exit 77; }
cd "$work/disk" || exit 1
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# 10,000 records: 300 KB old, 360 KB new.
records() { yes "$(printf "$1")" | head -n 10000; }
old() { printf 'Date,Open,High,Low,Close\r\n'; records '2020-01-10,10.5,11,10.1,10.9\r\n'; }
new() { records '2020.01.10,00:00,10.5,11,10.1,10.9\r\n'; }
old >"$work/old"
new >"$work/new"

# Leaves about free bytes of the disk free (a filler takes the rest).
leave_free() {
  rm -f fill
  dd if=/dev/zero of=fill bs=4k 2>/dev/null
  truncate -s $(($(stat -c %s fill) - $1)) fill
}

# One case: KIB free, and what the run must leave.
#   CASE FREE_KIB EXPECT(old|new)
run_case() {
  local name=$1 free=$2 expect=$3
  rm -f data.csv link.csv fill
  cp "$work/old" data.csv
  ln data.csv link.csv
  leave_free $((free * 1024))
  "$here/../support/with-wine" "$prefix" wine "$child" none data.csv >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$expect" = new ]; then
    [ "$status" -eq 0 ] || fail "$name: exit $status: $(cat "$work/err")"
  else
    [ "$status" -eq 1 ] || fail "$name: exit $status, not 1"
    grep -q '^Stream write error' "$work/err" || fail "$name: standard error: $(cat "$work/err")"
  fi
  cmp -s data.csv "$work/$expect" || fail "$name: data.csv is not the $expect content: $(od -c data.csv | head -3)"
  [ "$(ls -A | tr '\n' ' ')" = "data.csv fill link.csv " ] || fail "$name: the folder holds: $(ls -A)"
  echo "$name: done"
}

# name                                   free KiB  file
run_case "the growth does not fit"             16  old
run_case "the growth fits, the content beside does not" 200 new
run_case "both fit"                           700  new

echo "$failures failures"
[ "$failures" -eq 0 ]
