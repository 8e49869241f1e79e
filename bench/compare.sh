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

awk_rewrite='NR>1{printf "%s.%s.%s,00:00,%s,%s,%s,%s\r\n", substr($1,1,4), substr($1,6,2), substr($1,9,2), $2,$3,$4,$5}'

# One hyperfine run per command, each on a fresh copy of its input; prints the median.
median() {
  local name=$1 input=$2; shift 2
  hyperfine --style none --runs "$runs" --warmup 1 \
    --prepare "cp $work/$input $work/run.csv && sync" \
    --export-csv "$work/$name.timing" --command-name "$name" "$@" >/dev/null 2>&1
  awk -F, 'NR==2{print $4}' "$work/$name.timing"
}

echo "file: $records records, $size_mb MB, on /dev/shm; median of $runs runs"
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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v op="$2" -v limit="$3" 'BEGIN{ok = (op == "<=") ? v <= limit : v >= limit; print ok ? "met" : "MISSED"}'; }

printf '\n%-40s %10s %10s\n' "command" "median s" "x cp"
for row in "cp:$t_cp" "cp, UTF-8 file:$t_cp_utf8" "cp, UTF-16 LE file (twice the size):$t_cp_utf16" "mawk one-liner:$t_awk" "core mode:$t_core" "window mode:$t_window" \
           "core, UTF-8 with mark:$t_utf8" "core, UTF-16 LE with mark:$t_utf16" "core, $small records:$t_small"; do
  printf '%-40s %10.3f %10s\n' "${row%%:*}" "${row##*:}" "$(ratio "${row##*:}" "$t_cp")"
done

core_rss=$(awk '/^peak resident/{print $3}' "$work/core.figures")
window_rss=$(awk '/^peak resident/{print $3}' "$work/window.figures")
repaints=$(awk '/^gauge repaints/{print $3}' "$work/window.figures")
silence=$(awk '/^longest silence/{print $3}' "$work/window.figures")
document=$(awk '/^memo document/{print $3, $4}' "$work/window.figures")
load_save=$(awk '/^load and save/{print $4}' "$work/window.figures")

printf '\n%-48s %12s %10s %8s\n' "target" "measured" "limit" "verdict"
check() { printf '%-48s %12s %10s %8s\n' "$1" "$2" "$3 $4" "$(verdict "$2" "$3" "$4")"; }
check "core mode / cp" "$(ratio "$t_core" "$t_cp")" "<=" 2.5
check "mawk / core mode" "$(ratio "$t_awk" "$t_core")" ">=" 6
check "window mode / core mode" "$(ratio "$t_window" "$t_core")" "<=" 1.3
check "gauge repaints (window mode)" "$repaints" "<=" 101
check "longest stretch without events, ms" "$silence" "<=" 50
check "peak memory / file size (core)" "$(ratio "$core_rss" "$size_mb")" "<=" 2.5
check "peak memory / file size (window)" "$(ratio "$window_rss" "$size_mb")" "<=" 2.5
check "UTF-8 with mark / cp of that file" "$(ratio "$t_utf8" "$t_cp_utf8")" "<=" 3
check "UTF-16 LE with mark / cp of that file" "$(ratio "$t_utf16" "$t_cp_utf16")" "<=" 3
check "$records records / $small records" "$(ratio "$t_core" "$t_small")" "<=" 5.5
printf '%-48s %12s\n' "loading and saving, before and after the pump, ms" "$load_save"
printf '%-48s %12s\n' "memo document during the window run" "$document"
printf '%-48s %12s\n' "output equals mawk's (core / window)" "$same / $same_window"
