#!/bin/sh
# Checks that each Linux program given is built as Debian builds its own: a position-
# independent executable, read-only relocations bound at start (RELRO and BIND_NOW), the
# stack protector (__stack_chk_fail), the checked _FORTIFY_SOURCE functions (*_chk), and no
# .comment section.
# Usage: check-hardening.sh PROGRAM...
set -eu

fail() { echo "FAIL: $1"; exit 1; }
command -v readelf >/dev/null 2>&1 || { echo "missing readelf: skipped"; exit 77; }

for program in "$@"; do
  name=$(basename "$program")
  readelf -h "$program" | grep -q 'Type: *DYN' || fail "$name is not a position-independent executable"
  readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "$name has no RELRO segment"
  readelf -dW "$program" | grep -Eq '\(BIND_NOW\)|\(FLAGS_1\).*NOW' || fail "$name is not linked with -z now"
  symbols=$(readelf --dyn-syms -W "$program")
  echo "$symbols" | grep -q ' __stack_chk_fail' || fail "$name has no stack protector"
  checked=$(echo "$symbols" | grep -Eo ' __[a-z0-9_]+_chk(@| |$)' | tr -d ' @' | sort -u | tr '\n' ' ')
  [ -n "$checked" ] || fail "$name calls no checked (_FORTIFY_SOURCE) function"
  readelf -SW "$program" | grep -q ' \.comment ' && fail "$name keeps a .comment section"
  echo "$name: PIE, RELRO, BIND_NOW, stack protector, checked functions: $checked"
done
