#!/usr/bin/env bash
# Times the conversion of a big varnu file against cp and a mawk one-liner doing the same
# rewrite, on /dev/shm so that the disk does not hide the program's own cost, and checks
# the figures against the targets. Usage: bench/compare.sh [BUILD_DIR] [RECORDS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
records=${2:-5000000}
runs=${RUNS:-5}
bench=$build/bench/vb_convert_bench
generate=$build/bench/vb_generate_varnu
for tool in "$bench" "$generate"; do
  [ -x "$tool" ] || { echo "missing $tool: build the project first (scripts/test or cmake --build)" >&2; exit 2; }
done
for tool in hyperfine mawk; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps" >&2; exit 2; }
done

work=$(mktemp -d /dev/shm/vb-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

small=$((records / 5))
"$generate" "$records" "$work/ansi.csv"
"$generate" "$small" "$work/small.csv"
{ printf '\xef\xbb\xbf'; cat "$work/ansi.csv"; } > "$work/utf8.csv"
{ printf '\xff\xfe'; iconv -f ASCII -t UTF-16LE "$work/ansi.csv"; } > "$work/utf16.csv"
size_mb=$(( $(stat -c %s "$work/ansi.csv") / 1000000 ))
size_mib=$(( $(stat -c %s "$work/ansi.csv") / 1048576 ))

awk_rewrite='NR>1{printf "%s.%s.%s,00:00,%s,%s,%s,%s\r\n", substr($1,1,4), substr($1,6,2), substr($1,9,2), $2,$3,$4,$5}'

# One hyperfine run per command, each on a fresh copy of its input; prints the median wall
# time and the mean user and system times, in seconds.
median() {
  local name=$1 input=$2; shift 2
  hyperfine --style none --runs "$runs" --warmup 1 \
    --prepare "cp $work/$input $work/run.csv && sync" \
    --export-csv "$work/$name.timing" --command-name "$name" "$@" >/dev/null 2>&1
  awk -F, 'NR==2{print $4 ":" $5 ":" $6}' "$work/$name.timing"
}

echo "file: $records records, $size_mb MB, on /dev/shm; median of $runs runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
t_cp=$(median cp ansi.csv "cp $work/run.csv $work/copy.csv")
t_awk=$(median mawk ansi.csv "mawk -F, '$awk_rewrite' $work/run.csv > $work/awk.csv")
t_core=$(median core ansi.csv "$bench $work/run.csv")
t_window=$(median window ansi.csv "$bench --window $work/run.csv")
t_utf8=$(median utf8 utf8.csv "$bench $work/run.csv")
t_utf16=$(median utf16 utf16.csv "$bench $work/run.csv")
t_small=$(median small small.csv "$bench $work/run.csv")
t_cp_utf8=$(median cp-utf8 utf8.csv "cp $work/run.csv $work/copy.csv")
t_cp_utf16=$(median cp-utf16 utf16.csv "cp $work/run.csv $work/copy.csv")

# Same output as mawk, and the figures each mode reports of itself.
cp "$work/ansi.csv" "$work/run.csv"; "$bench" "$work/run.csv" > "$work/core.figures"
cmp -s "$work/run.csv" "$work/awk.csv" && same=yes || same=NO
cp "$work/ansi.csv" "$work/run.csv"; "$bench" --window "$work/run.csv" > "$work/window.figures"
cmp -s "$work/run.csv" "$work/awk.csv" && same_window=yes || same_window=NO
for input in utf8 utf16; do
  cp "$work/$input.csv" "$work/run.csv"; "$bench" "$work/run.csv" > /dev/null
  cmp -s "$work/run.csv" "$work/awk.csv" && eval "same_$input=yes" || eval "same_$input=NO"
done

wall() { echo "${1%%:*}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v op="$2" -v limit="$3" 'BEGIN{ok = (op == "<=") ? v <= limit : v >= limit; print ok ? "met" : "MISSED"}'; }

printf '\n%-40s %9s %7s %8s %8s\n' "command" "median s" "x cp" "user s" "system s"
for row in "cp=$t_cp" "cp, UTF-8 file=$t_cp_utf8" "cp, UTF-16 LE file (twice the size)=$t_cp_utf16" \
           "mawk one-liner=$t_awk" "core mode=$t_core" "window mode=$t_window" \
           "core, UTF-8 with mark=$t_utf8" "core, UTF-16 LE with mark=$t_utf16" "core, $small records=$t_small"; do
  IFS=: read -r median user system <<< "${row##*=}"
  printf '%-40s %9.3f %7s %8.3f %8.3f\n' "${row%%=*}" "$median" "$(ratio "$median" "$(wall "$t_cp")")" "$user" "$system"
done

figure() { awk -v key="$1" 'index($0, key) == 1 {print $(NF - 1)}' "$2"; }
core_rss=$(figure "peak resident" "$work/core.figures")
window_rss=$(figure "peak resident" "$work/window.figures")
core_private=$(figure "peak private" "$work/core.figures")
window_private=$(figure "peak private" "$work/window.figures")
repaints=$(awk '/^gauge repaints/{print $3}' "$work/window.figures")
silence=$(figure "longest silence" "$work/window.figures")
document=$(awk '/^memo document/{print $3, $4}' "$work/window.figures")
load_save=$(figure "load and save" "$work/window.figures")

printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
check() { printf '%-52s %10s %10s %8s\n' "$1" "$2" "$3 $4" "$(verdict "$2" "$3" "$4")"; }
check "core mode / cp" "$(ratio "$(wall "$t_core")" "$(wall "$t_cp")")" "<=" 2
check "core mode / cp (the goal)" "$(ratio "$(wall "$t_core")" "$(wall "$t_cp")")" "<=" 1.5
check "mawk / core mode" "$(ratio "$(wall "$t_awk")" "$(wall "$t_core")")" ">=" 10
check "window mode / core mode" "$(ratio "$(wall "$t_window")" "$(wall "$t_core")")" "<=" 1.1
check "longest stretch without events, click to saved, ms" "$silence" "<=" 50
check "gauge repaints (window mode)" "$repaints" "<=" 101
check "UTF-8 with mark / cp of that file" "$(ratio "$(wall "$t_utf8")" "$(wall "$t_cp_utf8")")" "<=" 2
check "UTF-16 LE with mark / cp of that file" "$(ratio "$(wall "$t_utf16")" "$(wall "$t_cp_utf16")")" "<=" 2
check "private memory peak / file size (core)" "$(ratio "$core_private" "$size_mib")" "<=" 0.25
check "private memory peak / file size (window)" "$(ratio "$window_private" "$size_mib")" "<=" 0.25
check "$records records / $small records" "$(ratio "$(wall "$t_core")" "$(wall "$t_small")")" "<=" 5.5
printf '%-52s %10s\n' "peak private memory, MB (core / window)" "$core_private / $window_private"
printf '%-52s %10s\n' "peak resident memory, MB (core / window)" "$core_rss / $window_rss"
printf '%-52s %10s\n' "before the first line and after the last, ms" "$load_save"
printf '%-52s %10s\n' "memo document during the window run" "$document"
printf '%-52s %10s\n' "output equals mawk's (core / window)" "$same / $same_window"
printf '%-52s %10s\n' "output equals mawk's (UTF-8 / UTF-16 LE)" "$same_utf8 / $same_utf16"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- The command-line program: the same file as core mode, then 200 small files with one
# and with two jobs. Its own block, so that the rows above stay as they are.
cli=$build/app/varnu2brelloc-cli
if [ ! -x "$cli" ]; then
  echo "missing $cli: build the project first; the command-line rows are skipped" >&2
  exit 0
fi
many_files=200
many_records=25000
"$generate" "$many_records" "$work/one-of-many.csv"
mkdir "$work/many.src"
for i in $(seq -w 1 "$many_files"); do cp "$work/one-of-many.csv" "$work/many.src/$i.csv"; done
many_mb=$(( $(stat -c %s "$work/one-of-many.csv") * many_files / 1000000 ))

# As median, on a fresh copy of the folder of small files.
median_many() {
  local name=$1; shift
  hyperfine --style none --runs "$runs" --warmup 1 \
    --prepare "rm -rf $work/many && cp -r $work/many.src $work/many && sync" \
    --export-csv "$work/$name.timing" --command-name "$name" "$@" >/dev/null 2>&1
  awk -F, 'NR==2{print $4 ":" $5 ":" $6}' "$work/$name.timing"
}

echo
echo "command-line program: the file above, and $many_files files of $many_records records ($many_mb MB in all)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Core mode again, just before the program: load on a shared machine drifts within minutes.
t_core_beside=$(median core-beside ansi.csv "$bench $work/run.csv")
t_cli=$(median cli ansi.csv "$cli $work/run.csv")
t_jobs1=$(median_many jobs1 "$cli --jobs 1 $work/many/*.csv")
t_jobs2=$(median_many jobs2 "$cli --jobs 2 $work/many/*.csv")

cp "$work/ansi.csv" "$work/run.csv"; "$cli" "$work/run.csv"
cmp -s "$work/run.csv" "$work/awk.csv" && same_cli=yes || same_cli=NO
rm -rf "$work/many"; cp -r "$work/many.src" "$work/many"; "$cli" --jobs 2 "$work/many"/*.csv
mawk -F, "$awk_rewrite" "$work/one-of-many.csv" > "$work/one-of-many.awk"
same_many=yes
for file in "$work/many"/*.csv; do cmp -s "$file" "$work/one-of-many.awk" || same_many=NO; done

printf '\n%-40s %9s %7s %8s %8s\n' "command" "median s" "x core" "user s" "system s"
for row in "core mode, measured again=$t_core_beside" "cli, one file=$t_cli" "cli --jobs 1, $many_files files=$t_jobs1" \
           "cli --jobs 2, $many_files files=$t_jobs2"; do
  IFS=: read -r median user system <<< "${row##*=}"
  printf '%-40s %9.3f %7s %8.3f %8.3f\n' "${row%%=*}" "$median" "$(ratio "$median" "$(wall "$t_core_beside")")" "$user" "$system"
done

printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
check "cli, one file / core mode" "$(ratio "$(wall "$t_cli")" "$(wall "$t_core_beside")")" "<=" 1.1
check "cli --jobs 2 / --jobs 1, $many_files files" "$(ratio "$(wall "$t_jobs2")" "$(wall "$t_jobs1")")" "<=" 0.65
printf '%-52s %10s\n' "output equals mawk's (one file / $many_files files)" "$same_cli / $same_many"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
