#!/bin/sh
# The benchmarks and the generator answer --help with their usage and status 0, and wrong
# arguments with the usage on stderr and status 2, without touching any file.
# Usage: usage.sh GENERATE_VARNU WORK_DIR BENCH...
set -u

generate=$1
work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0

# expect STATUS STREAM TOOL ARGS...: STREAM (stdout or stderr) holds the usage.
expect() {
  want=$1 stream=$2
  shift 2
  "$@" >stdout 2>stderr
  status=$?
  if [ "$status" -ne "$want" ] || ! grep -q '^usage: ' "$stream"; then
    echo "FAIL: $* exited $status (expected $want with the usage on $stream)"
    cat stdout stderr
    failures=$((failures + 1))
  fi
}

for bench in "$@"; do
  expect 0 stdout "$bench" --help
  expect 0 stdout "$bench" -h
  expect 2 stderr "$bench"
  expect 2 stderr "$bench" --window
  expect 2 stderr "$bench" --frobnicate file.csv
  expect 2 stderr "$bench" one.csv two.csv
done
expect 0 stdout "$generate" --help
expect 0 stdout "$generate" 10 file.csv --help
expect 2 stderr "$generate"
expect 2 stderr "$generate" 10
expect 2 stderr "$generate" ten file.csv
expect 2 stderr "$generate" 10x file.csv
expect 2 stderr "$generate" -1 file.csv
expect 2 stderr "$generate" '' file.csv
expect 2 stderr "$generate" 99999999999999999999 file.csv
expect 2 stderr "$generate" 10 file.csv extra

# None of the calls above may have made a file, --help and file.csv included.
left=$(ls -A | grep -vx -e stdout -e stderr)
[ -z "$left" ] || { echo "FAIL: files were made: $left"; failures=$((failures + 1)); }

# After --, a name that starts with a dash is a file.
"$generate" -- 2 -dash.csv && "$1" -- -dash.csv >/dev/null \
  && [ "$(head -c 10 -- -dash.csv)" = "1970.01.01" ] \
  || { echo "FAIL: a file named -dash.csv after -- was not made and converted"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
