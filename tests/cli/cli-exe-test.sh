#!/bin/sh
# Runs varnu2brelloc-cli.exe under Wine as a user's shell runs it, a table of cases, each in
# a folder of its own: exit status, standard error and output through pipes (UTF-8, bytes as
# they are), and the bytes of the files afterwards.
# Usage: cli-exe-test.sh EXE WORK_DIR VERSION
# Exits 77 (skipped) when Wine is missing, or LANG chooses another code page than 1252.
set -u

exe=$1
work=$2
version=$3
command -v wine >/dev/null 2>&1 || { echo "missing wine: skipped"; exit 77; }
command -v winepath >/dev/null 2>&1 || { echo "missing winepath: skipped"; exit 77; }
export WINEDEBUG=-all
# The cases expect Wine's English texts for the system errors and names in code page 1252;
# the other code pages' runs of the suite leave them to the 1252 run.
case "${LANG:-C}" in
  C | C.* | POSIX | en_*) ;;
  *) echo "LANG=$LANG gives another code page and language than the cases expect: skipped"; exit 77 ;;
esac

rm -rf "$work"
mkdir -p "$work"
failures=0
number=0
title=

fail() {
  echo "FAIL: $title: $1"
  failures=$((failures + 1))
}

# A new case in a folder of its own; the folder's Windows path, as report lines print it
# (backslashes as they are), is $here, as a printf format writes it.
start() {
  title=$1
  number=$((number + 1))
  dir=$work/case$number
  mkdir "$dir"
  cd "$dir" || exit 1
  here=$(winepath -w "$dir" 2>/dev/null | sed 's/\\/\\\\/g')
}

# run ARGUMENT...: the program with standard input from the file "in" when there is one.
run() {
  if [ -f in ]; then
    wine "$exe" "$@" <in >out 2>err
  else
    wine "$exe" "$@" </dev/null >out 2>err
  fi
  status=$?
}

# expect STATUS ERR [OUT]: ERR and OUT are printf formats of what is expected.
expect() {
  [ "$status" = "$1" ] || fail "exit status $status, not $1"
  # shellcheck disable=SC2059
  printf "$2" >expected-err
  cmp -s err expected-err || fail "standard error: $(od -c err | head -20)"
  if [ $# -ge 3 ]; then
    # shellcheck disable=SC2059
    printf "$3" >expected-out
    cmp -s out expected-out || fail "standard output: $(od -c out | head -20)"
  fi
}

# holds FILE FORMAT: the file's bytes are printf FORMAT's.
holds() {
  # shellcheck disable=SC2059
  printf "$2" >expected-file
  cmp -s "$1" expected-file || fail "$1 holds: $(od -c "$1" | head -20)"
}

varnu='Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n2020-01-13,11,12,10,11.5,999\r\n'
brelloc='2020.01.10,00:00,10.5,11,10.1,10.9\r\n2020.01.13,00:00,11,12,10,11.5\r\n'
other='header\n2021-02-03,1,2,3,4,5\n'
other_brelloc='2021.02.03,00:00,1,2,3,4\r\n'
no_lines='Value must be between 1 and 2147483647.'
already='already in the brelloc layout, left as it is; --force converts it again'
p=varnu2brelloc-cli

start "files in place, one failing in the middle, --verbose"
printf "$varnu" >a.csv; : >empty.csv; printf "$other" >c.csv
run -v a.csv empty.csv missing.csv c.csv
expect 1 "$p: a.csv: converted\n$p: empty.csv: $no_lines\n$p: missing.csv: Cannot open file \"$here\\\\missing.csv\". File not found.\n$p: c.csv: converted\n" ""
holds a.csv "$brelloc"; holds empty.csv ""; holds c.csv "$other_brelloc"

for jobs in 1 2; do
  start "one file through four names, --jobs $jobs"
  printf "$varnu" >f.csv; printf "$other" >c.csv; ln f.csv hard.csv
  run --jobs "$jobs" f.csv .\\f.csv c.csv F.CSV hard.csv
  same() { printf '%s: %s: the same file as f.csv, not converted again' "$p" "$1"; }
  expect 0 "$(same '.\\f.csv')\n$(same F.CSV)\n$(same hard.csv)\n"
  holds f.csv "$brelloc"; holds c.csv "$other_brelloc"
done

start "a file already in the brelloc layout, with and without --force"
printf "$brelloc" >b.csv; printf '\377\3762\0000\0002\0000\000.\0000\0001\000.\0001\0000\000,\0000\0000\000:\0000\0000\000\n\000' >w.csv
run b.csv w.csv
expect 1 "$p: b.csv: $already\n$p: w.csv: $already\n"
holds b.csv "$brelloc"
run --force b.csv
expect 0 ""
holds b.csv '2020.01.13,00:00,00:00,11,12,10\r\n'

start "wildcards: sorted, folders left out, no match kept as typed, C1 escaped"
printf "$varnu" >b.csv; printf "$other" >a.csv; mkdir d.csv; printf "$other" >"$(printf 'n\302\205.csv')"
printf "$other" >"$(printf 'caf\303\251.csv')"
run -v '*.csv' 'none*.csv'
expect 1 "$p: a.csv: converted\n$p: b.csv: converted\n$p: caf\303\251.csv: converted\n$p: n<c2><85>.csv: converted\n$p: none*.csv: Cannot open file \"$here\\\\none*.csv\". Invalid name.\n"
holds a.csv "$other_brelloc"; holds b.csv "$brelloc"

start "wildcards match long names only, case aside: no backup of a matching short name"
for name in a.csv a.csv_old b.CSV b.csvx q.csv-2020 r.csv1 s.csv.bak; do printf "$other" >"$name"; done
run -v '*.csv'
expect 0 "$p: a.csv: converted\n$p: b.CSV: converted\n"
holds a.csv "$other_brelloc"; holds b.CSV "$other_brelloc"
for name in a.csv_old b.csvx q.csv-2020 r.csv1 s.csv.bak; do holds "$name" "$other"; done
run -v '*.CSV_OLD' 'r.csv?'
expect 0 "$p: a.csv_old: converted\n$p: r.csv1: converted\n"
holds b.csvx "$other"

# Wine shows a file's mode to programs as a DACL without the group's bits or the execute
# bits: a converted file keeps its owner's and others' rights, the group none beyond others'.
# The umask of the converting process widens nothing: 002 (user-private groups) and 000 too.
start "a converted file keeps its mode as far as Wine shows it, whatever the umask"
umask=$(umask)
for mask in 022 002 000; do
  umask $mask
  for case in 600:600 644:644 664:644 640:600 660:600 700:600 666:666; do
    before=${case%:*}
    file=m$before-$mask.csv
    printf "$other" >$file
    chmod $before $file
    run $file
    expect 0 ""
    holds $file "$other_brelloc"
    after=$(stat -c %a $file)
    [ "$after" = "${case#*:}" ] || fail "$file has the mode $after, not ${case#*:}"
  done
done
umask "$umask"

# Another user's file in a folder shared through the group: a new file would be the
# converting user's, so the file is written over in place and stays its owner's. The folder
# and the file are made as root by scripts/wine-ctest.
start "another user's file in a shared group folder keeps its owner and mode"
if [ -n "${VB_SHARED_FOLDER:-}" ] && [ -w "$VB_SHARED_FOLDER/owned.csv" ]; then
  owned=$VB_SHARED_FOLDER/owned.csv
  printf "$other" >"$owned"
  before=$(stat -c '%U:%G %a' "$owned")
  run "$(winepath -w "$owned")"
  expect 0 ""
  holds "$owned" "$other_brelloc"
  after=$(stat -c '%U:%G %a' "$owned")
  [ "$after" = "$before" ] || fail "owned.csv was $before, is $after"
  [ "$(ls -A "$VB_SHARED_FOLDER")" = owned.csv ] || fail "the folder holds: $(ls -A "$VB_SHARED_FOLDER")"
else
  echo "skipped: no file of another user in a shared folder (scripts/wine-ctest makes one as root)"
fi

# A symbolic link, here a Linux one on Wine's Z: drive, stays a link; the file it leads to is
# converted, in its own folder, once, whichever of its names comes first.
start "a symbolic link stays a link and its file is converted once"
mkdir real
printf "$other" >real/target.csv
ln -s real/target.csv link.csv
run -v link.csv real\\target.csv
expect 0 "$p: link.csv: converted\n$p: real\\\\target.csv: the same file as link.csv, not converted again\n"
[ -L link.csv ] || fail "link.csv is no longer a symbolic link"
holds real/target.csv "$other_brelloc"
[ "$(ls -A real)" = target.csv ] || fail "real holds: $(ls -A real)"
ls -A | grep -q '^[.]' && fail "the folder holds: $(ls -A)"
printf "$other" >real/target.csv
run -v real\\target.csv link.csv
expect 0 "$p: real\\\\target.csv: converted\n$p: link.csv: the same file as real\\\\target.csv, not converted again\n"
holds real/target.csv "$other_brelloc"
# Wine 8 makes no Windows symbolic link (mklink says it did): tried where it does.
printf "$other" >windows-target.csv
wine cmd /c mklink windows-link.csv windows-target.csv >/dev/null 2>&1
if [ -e windows-link.csv ]; then
  run -v windows-link.csv windows-target.csv
  expect 0 "$p: windows-link.csv: converted\n$p: windows-target.csv: the same file as windows-link.csv, not converted again\n"
  holds windows-target.csv "$other_brelloc"
else
  echo "skipped: this Wine makes no Windows symbolic link"
fi

# Hidden and system files are written as any other, and keep their attributes (under Wine
# in the extended attribute user.DOSATTRIB); a read-only one is refused, as Windows does.
start "hidden and system files convert and keep their attributes, a read-only one does not"
for file in h s hs r; do
  printf "$other" >$file.csv
done
wine cmd /c attrib +h h.csv; wine cmd /c attrib +s s.csv; wine cmd /c attrib +h +s hs.csv; wine cmd /c attrib +r r.csv
for file in h s hs r; do
  eval "before_$file=\$(wine cmd /c attrib $file.csv)"
done
run -v '*.csv'
expect 1 "$p: h.csv: converted\n$p: hs.csv: converted\n$p: r.csv: Cannot create file \"$here\\\\r.csv\". Access denied.\n$p: s.csv: converted\n"
for file in h s hs; do
  holds $file.csv "$other_brelloc"
done
holds r.csv "$other"
for file in h s hs r; do
  eval "before=\$before_$file"
  after=$(wine cmd /c attrib $file.csv)
  [ "$after" = "$before" ] || fail "$file.csv had the attributes '$before', has '$after'"
done
wine cmd /c attrib -r r.csv

start "report lines: a Windows path as it is"
run -v 'C:\data\missing.csv'
expect 1 "$p: C:\\data\\missing.csv: Cannot open file \"C:\\data\\missing.csv\". Path not found.\n"

start "filter mode: binary standard input and output"
printf '\377\376h\000\n\0002\0000\0002\0000\000-\0000\0001\000-\0001\0000\000,\000\032\000,\0002\000\n\000' >in
run
expect 0 "" '2020.01.10,00:00,\032,2\r\n'
printf 'h\n2020-01-10,1,2,3,4,5\n2020-01-13,\r\n' >in
run -v
expect 0 "$p: standard input: converted\n" '2020.01.10,00:00,1,2,3,4\r\n2020.01.13,00:00,\r\n'
: >in
run
expect 1 "$p: standard input: $no_lines\n" ""

# Started with a standard stream closed: no file the run opens takes its place, every file
# converts whole, and a line that cannot be written is lost. Filter mode says which stream
# failed, after standard input's name.
for closed in 0 1 2; do
  start "descriptor $closed closed: -v -j4 over several files"
  names=
  for i in 1 2 3 4 5 6 7 8; do printf "$varnu" >f$i.csv; names="$names f$i.csv"; done
  # shellcheck disable=SC2086
  case $closed in
    0) wine "$exe" -v -j4 $names <&- >out 2>err ;;
    1) wine "$exe" -v -j4 $names </dev/null >&- 2>err ;;
    2) wine "$exe" -v -j4 $names </dev/null >out 2>&- ;;
  esac
  status=$?
  [ "$status" = 0 ] || fail "exit status $status, not 0"
  for name in $names; do holds "$name" "$brelloc"; done
  [ "$closed" = 2 ] || [ "$(grep -c ': converted$' err)" = 8 ] || fail "standard error: $(od -c err | head -5)"
  left=$(ls | grep -v -x -e 'f[1-8].csv' -e out -e err -e expected-file)
  [ -z "$left" ] || fail "left beside the files: $left"
done
start "filter mode with standard output or input closed"
printf "$other" | wine "$exe" >&- 2>err
status=$?
expect 1 "$p: standard input: Stream write error.\n"
wine "$exe" <&- >out 2>err
status=$?
expect 1 "$p: standard input: Stream read error.\n" ""

start "short options together, and - for standard input"
printf "$varnu" >a.csv; printf "$other" >c.csv
run -vj2 a.csv c.csv
expect 0 "$p: a.csv: converted\n$p: c.csv: converted\n"
holds a.csv "$brelloc"; holds c.csv "$other_brelloc"
printf "$other" >in
run -
expect 0 "" "$other_brelloc"
run - a.csv
expect 2 "$p: '-' (standard input) must be the only file\nTry '$p --help' for more information.\n" ""
rm in
# A file named -: as .\-, or found by a wildcard.
printf "$other" >-
run -v .\\-
expect 0 "$p: .\\\\-: converted\n"
holds ./- "$other_brelloc"
printf "$other" >-
run -v '?'
expect 0 "$p: -: converted\n"
holds ./- "$other_brelloc"

start "help, version and a wrong command line"
run --version
expect 0 "" "$p $version\nCopyright (C) 2026 The varnu2brelloc developers.\nLicense MIT: <https://opensource.org/licenses/MIT>.\nThis is free software: you are free to change and redistribute it.\nThere is NO WARRANTY, to the extent permitted by law.\n"
run --help
head -1 out | grep -qx "Usage: $p \[OPTION\]... \[--\] \[FILE\]..." || fail "--help: $(head -1 out)"
grep -q -- '--force' out || fail "--help does not name --force"
tr -d -c '\r' <out | grep -q . && fail "--help writes CR"
# /? as the Windows programs take it: the help, with no file of the drive's root touched.
cp out help
run /?
expect 0 ""
cmp -s out help || fail "/? does not print the help: $(head -1 out)"
printf "$varnu" >a.csv
run a.csv /?
expect 0 ""
holds a.csv "$varnu"
run --bogus a.csv
expect 2 "$p: unknown option '--bogus'\nTry '$p --help' for more information.\n" ""

echo "$number cases, $failures failures"
[ "$failures" -eq 0 ]
