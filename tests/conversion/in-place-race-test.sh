#!/usr/bin/env bash
# Another program appends to or shortens the file while a run reads it or saves it in place
# (the file has a second name, so it cannot be replaced): the child stops at a write to the
# file or a read of it and goes on when told, and a Linux process, which Windows' share
# modes do not stop, acts on the file meanwhile. The run must fail with "The file was
# changed by another program", never cut what was appended, and never write a piece after
# a shortening. The file's size is looked at before each piece and on both sides of the final
# cut: an append at the only write is found before the cut, one after the first of several
# pieces before the second.
# Usage: in-place-race-test.sh CHILD WORK_DIR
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

header='Date,Open,High,Low,Close,Volume,Extra,More\r\n'
record='2020-01-10,10.5,11,10.1,10.9,12345,1,2\r\n'
appended='2020-01-13,11,12,10,11.5,999\r\n'

# A file of the header and count records; the new content is shorter than the old.
make_file() {
  { printf "$header"; yes "$(printf "$record")" | head -n "$1"; } >data.csv
}

# One case: make the file, link it, run the child to its step, act, let it go on, and look.
#   CASE STEP RECORDS ACTION
# ACTION: append (the record above) or shorten (to 1000 bytes).
run_case() {
  local name=$1 step=$2 records=$3 action=$4
  rm -f data.csv link.csv err
  make_file "$records"
  cp data.csv old
  ln data.csv link.csv
  coproc CHILD { wine "$child" "$step" data.csv 2>err; echo "exit $?"; }
  local pid=$CHILD_PID told rest
  IFS= read -r told <&"${CHILD[0]}"
  told=${told%$'\r'}
  if [ "$told" != "$step" ]; then
    fail "$name: the child said '$told', not $step"
  else
    case $action in
      append) printf "$appended" >>data.csv ;;
      shorten) truncate -s 1000 data.csv ;;
    esac
  fi
  echo >&"${CHILD[1]}" 2>/dev/null
  rest=$(cat <&"${CHILD[0]}")
  wait "$pid" 2>/dev/null
  rest=$(printf '%s\n' "$rest" | tr -d '\r' | tail -1)
  [ "$rest" = "exit 1" ] || fail "$name: after the $action the child said '$rest', not 'exit 1'"
  grep -q 'The file was changed by another program during the conversion' err ||
    fail "$name: standard error: $(cat err)"
  case $action in
    append)
      printf "$appended" >append
      [ "$(tail -c "$(stat -c %s append)" data.csv | od -c)" = "$(od -c <append)" ] ||
        fail "$name: the append is gone: $(tail -c 64 data.csv | od -c | head -5)"
      rm append
      ;;
    shorten)
      [ "$(stat -c %s data.csv)" = 1000 ] || fail "$name: the file has $(stat -c %s data.csv) bytes, not 1000"
      ;;
  esac
  [ "$(ls -A | tr '\n' ' ')" = "data.csv err link.csv old " ] || fail "$name: the folder holds: $(ls -A)"
  echo "$name: done"
}

# name                                step    records action
run_case "append at the only write"         write         1 append
run_case "append after the first piece"     written   80000 append
run_case "shorten after the first piece"    written   80000 shorten
run_case "shorten while read"               read      80000 shorten

echo "$failures failures"
[ "$failures" -eq 0 ]
