#!/usr/bin/env bash
# Another program appends to the file at the moment the run's new file goes to disk (the
# child stops there and goes on when told): the run must see the change in its last check,
# which comes after that moment, and leave the file with the append. The append is made by a
# Linux process, which Windows' share modes do not stop, as they would not stop a program
# that opened the file before the run held it.
# Usage: append-at-flush-test.sh CHILD WORK_DIR
# Exits 77 (skipped) when Wine is missing.
set -u
child=$1
work=$2
command -v wine >/dev/null 2>&1 || { echo "missing wine: skipped"; exit 77; }
export WINEDEBUG=-all
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

old='Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n'
appended='2020-01-13,11,12,10,11.5,999\r\n'
printf "$old" >data.csv
coproc CHILD { wine "$child" flush data.csv 2>err; echo "exit $?"; }
pid=$CHILD_PID
IFS= read -r told <&"${CHILD[0]}"
told=${told%$'\r'}
[ "$told" = flush ] || fail "the child said '$told', not flush"
printf "$appended" >>data.csv
echo >&"${CHILD[1]}"
rest=$(cat <&"${CHILD[0]}")
wait "$pid" 2>/dev/null
[ "$rest" = "exit 1" ] || fail "after the append the child said '$rest', not 'exit 1'"
grep -q 'The file was changed by another program during the conversion' err || fail "standard error: $(cat err)"
printf "$old$appended" >expected
cmp -s data.csv expected || fail "data.csv holds: $(od -c data.csv | head -10)"
[ "$(ls -A | tr '\n' ' ')" = "data.csv err expected " ] || fail "the folder holds: $(ls -A)"
echo "$failures failures"
[ "$failures" -eq 0 ]
