#!/bin/sh
# Checks what is built into the Windows program: the manifest asks for version 6 of the
# common controls and to run as the invoker, and declares neither DPI awareness nor a code
# page of its own; the version resource names the program and its version; there is an icon.
# Usage: check-resources.sh PROGRAM.exe VERSION
set -eu
program=$1
version=$2

# Without the zero bytes, the UTF-16 texts of the version resource read as plain text.
text=$(tr -d '\000' <"$program")
fail=0
expect() {
  printf '%s' "$text" | grep -a -q -F -e "$1" || { echo "missing: $1"; fail=1; }
}
refuse() {
  if printf '%s' "$text" | grep -a -q -F -e "$1"; then echo "present: $1"; fail=1; fi
}
expect '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
expect 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
refuse 'activeCodePage'
refuse 'dpiAware'
expect "FileVersion$version"
expect "ProductVersion$version"
expect 'ProductNamevarnu to brelloc'
expect 'FileDescriptionvarnu to brelloc csv'
# The icon's largest image is a PNG, whose signature begins with byte 0x89 and "PNG".
printf '%s' "$text" | grep -a -q -F "$(printf '\211PNG')" || { echo "missing: the icon"; fail=1; }
[ "$fail" -eq 0 ] && echo "$program: manifest, version $version and icon present"
exit "$fail"
