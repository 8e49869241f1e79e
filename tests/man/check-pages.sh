#!/bin/sh
# Checks manual pages written in man(7): groff and man must format each one without a
# warning, fit 80 columns, and its NAME line must give the whatis entry "name - summary" that
# apropos shows.
# Usage: check-pages.sh PAGE...
set -eu

fail() { echo "FAIL: $1"; exit 1; }
for tool in groff man lexgrog; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool: skipped"; exit 77; }
done

for page in "$@"; do
  name=$(basename "$page" .1)
  # groff's -ww turns on every warning; -z formats without printing.
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "$page: groff failed: $warnings"
  [ -z "$warnings" ] || fail "$page: groff warns: $warnings"
  # The check lintian makes, at its width and in UTF-8.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) \
    || fail "$page: man failed: $warnings"
  [ -z "$warnings" ] || fail "$page: man warns: $warnings"
  # Every line, examples included, fits a terminal of 80 columns: man formats the text to
  # the width, but an example line is kept as it is written.
  long=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | expand | LC_ALL=C.UTF-8 grep -nE '^.{81}') \
    && fail "$page: lines wider than 80 columns at MANWIDTH=80:
$long"
  whatis=$(lexgrog "$page") || fail "$page: no whatis entry in its NAME section"
  case "$whatis" in
    *": \"$name - "?*) ;;
    *) fail "$page: the whatis entry is not \"$name - ...\": $whatis" ;;
  esac
  echo "$page: formats without warnings; $whatis"
done
