#!/bin/sh
# Checks what is built into a Windows program: the manifest asks to run as the invoker,
# names Windows 10 and 11 as the systems it is made for and takes long paths, and declares
# neither DPI awareness nor a code page of its own; the version resource names the
# company, the program, its file and its version. The window (a GUI program) also asks for
# version 6 of the common controls and has an icon.
# Usage: check-resources.sh PROGRAM.exe VERSION gui|console
set -eu
program=$1
version=$2
kind=$3
name=$(basename "$program" .exe)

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
expect '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'
expect '>true</longPathAware>'
refuse 'activeCodePage'
refuse 'dpiAware'
expect "FileVersion$version"
expect "ProductVersion$version"
expect 'ProductNamevarnu to brelloc'
expect 'CompanyNameThe varnu2brelloc developers'
expect 'LegalCopyrightCopyright (c) 2026 The varnu2brelloc developers'
expect "OriginalFilename$name.exe"
expect "InternalName$name"
if [ "$kind" = gui ]; then
  expect 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
  expect 'FileDescriptionvarnu to brelloc csv'
  # The icon's largest image is a PNG, whose signature begins with byte 0x89 and "PNG".
  printf '%s' "$text" | grep -a -q -F "$(printf '\211PNG')" || { echo "missing: the icon"; fail=1; }
else
  expect 'FileDescriptionvarnu to brelloc csv, command line'
fi
[ "$fail" -eq 0 ] && echo "$program: manifest, version $version and the $kind program's resources present"
exit "$fail"
