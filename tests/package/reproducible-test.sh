#!/bin/sh
# Packages the same build twice, in folders of different names, and compares
# the .deb files byte for byte: the dates in them are SOURCE_DATE_EPOCH's, the order of
# their files fixed.
# Usage: reproducible-test.sh CPACK BUILD_DIR WORK_DIR
set -eu

cpack=$1
build=$2
work=$3
fail() { echo "FAIL: $1"; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done

rm -rf "$work"
for round in first second; do
  mkdir -p "$work/$round"
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/$round" >"$work/$round.log" 2>&1 \
    || { cat "$work/$round.log"; fail "cpack could not build the packages"; }
done
count=0
for deb in "$work"/first/*.deb; do
  name=$(basename "$deb")
  cmp "$deb" "$work/second/$name" || fail "$name differs between two packagings"
  sha256sum "$deb" | sed "s|  .*/|  |"
  count=$((count + 1))
done
[ "$count" -eq 2 ] || fail "expected two packages, found $count"
