#!/bin/sh
# Checks that each Windows program given is built for address-space layout randomisation
# with high-entropy addresses, and for a non-executable stack and heap: the PE header's
# DllCharacteristics, as objdump -p reads them.
# Usage: check-pe-hardening.sh OBJDUMP PROGRAM...
set -eu

objdump=$1
shift
fail() { echo "FAIL: $1"; exit 1; }

for program in "$@"; do
  name=$(basename "$program")
  header=$("$objdump" -p "$program")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    echo "$header" | grep -q "$flag" || fail "$name lacks $flag"
  done
  # Randomised addresses need the relocations, which a stripped program must keep.
  echo "$header" | grep -q 'Characteristics.*relocations stripped' && fail "$name has its relocations stripped"
  echo "$name: DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT"
done
