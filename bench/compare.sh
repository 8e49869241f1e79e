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
window_bench=$build/bench/vb_window_bench
generate=$build/bench/vb_generate_varnu
for tool in "$bench" "$window_bench" "$generate"; do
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
tr -d '\r' < "$work/ansi.csv" > "$work/lf.csv"
size_mb=$(( $(stat -c %s "$work/ansi.csv") / 1000000 ))
size_mib=$(( $(stat -c %s "$work/ansi.csv") / 1048576 ))

awk_rewrite='NR>1{printf "%s.%s.%s,00:00,%s,%s,%s,%s\r\n", substr($1,1,4), substr($1,6,2), substr($1,9,2), $2,$3,$4,$5}'

# Commands timed in rounds: each round times every command once, in turn, with hyperfine,
# after preparing its input afresh. On a shared machine the load drifts over the minutes
# the script takes; in rounds the drift reaches every row alike, where timing each command's
# runs back to back would give one row a quiet minute and the next a busy one. A first round
# warms up and is not kept.
declare -a names=()
declare -A prepares=() commands=()
row() { names+=("$1"); prepares[$1]=$2; commands[$1]=$3; }
fresh() { echo "rm -f $work/link.csv && cp $work/$1 $work/run.csv && sync"; }
# The same with a second hard link to the copy, so that the save overwrites it in place.
linked() { echo "rm -f $work/link.csv && cp $work/$1 $work/run.csv && ln $work/run.csv $work/link.csv && sync"; }
time_rounds() {
  local round name
  for round in $(seq 0 "$runs"); do
    for name in "${names[@]}"; do
      hyperfine --style none --runs 1 --prepare "${prepares[$name]}" --export-csv "$work/$name.round" \
        --command-name "$name" "${commands[$name]}" >/dev/null 2>&1
      [ "$round" -eq 0 ] || awk -F, 'NR==2{print $4 ":" $5 ":" $6}' "$work/$name.round" >> "$work/$name.times"
    done
  done
  names=()
}
# The median wall time and the mean user and system times of a row, in seconds.
timing() { sort -t: -k1,1n "$work/$1.times" | awk -F: '{w[NR] = $1; u += $2; s += $3} END {print w[int((NR + 1) / 2)] ":" u / NR ":" s / NR}'; }

# On a virtual machine the host gives the guest a page of memory the first time the guest
# touches it, and that first touch is slow (see docs/performance.md). A run of the program
# writes its new file while the old one is still there, so its pages may be ones never
# touched, where cp and dd over an earlier copy take back the pages they have just freed.
# So the free memory is touched once before anything is timed, and every row pays alike for
# its pages. WARM_MEMORY=0 skips it.
warm_memory() {
  local available room megabytes
  available=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
  room=$(df -m --output=avail "$work" | tail -1)
  megabytes=$(( (available < room ? available : room) - 2048 ))
  [ "$megabytes" -gt 0 ] || return 0
  echo "touching $megabytes MB of free memory once (WARM_MEMORY=0 skips it)"
  dd if=/dev/zero of="$work/warm" bs=1M count="$megabytes" status=none || true
  rm -f "$work/warm"
}
[ "${WARM_MEMORY:-1}" = 0 ] || warm_memory
wall() { echo "${1%%:*}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v op="$2" -v limit="$3" 'BEGIN{ok = (op == "<=") ? v <= limit : v >= limit; print ok ? "met" : "MISSED"}'; }
check() { printf '%-52s %10s %10s %8s\n' "$1" "$2" "$3 $4" "$(verdict "$2" "$3" "$4")"; }

# --- A folder of small files, as most users convert them, against a copy of the folder: on
# the build folder's disk with the flush that makes the copy durable (sync), and on tmpfs;
# beside them the big file against dd, in the same rounds. FOLDERS_ONLY=1 times these alone;
# BEFORE_CLI=program times another build's program in the same rounds, for a before and after.
folders_block() {
  local cli=$build/app/varnu2brelloc-cli
  if [ ! -x "$cli" ]; then
    echo "missing $cli: the folder rows are skipped" >&2
    return 0
  fi
  local count=${FOLDER_FILES:-2000} folder_records=3660 disk i
  disk=$(mktemp -d "$build/vb-folders.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work' '$disk'" EXIT
  "$generate" "$folder_records" "$work/one-of-folder.csv"
  mkdir "$work/folder.src" "$disk/folder.src"
  for i in $(seq -w 1 "$count"); do
    cp "$work/one-of-folder.csv" "$work/folder.src/$i.csv"
    cp "$work/one-of-folder.csv" "$disk/folder.src/$i.csv"
  done
  sync
  echo
  echo "a folder of $count files of $(( $(stat -c %s "$work/one-of-folder.csv") / 1000 )) KB: on $(df --output=source "$disk" | tail -1) ($(findmnt -no FSTYPE -T "$disk")) and on tmpfs"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  row disk-cp "rm -rf $disk/copy && sync" "cp -r $disk/folder.src $disk/copy && sync"
  row disk-cli "rm -rf $disk/run && cp -r $disk/folder.src $disk/run && sync" "$cli -j2 $disk/run/*.csv"
  row shm-cp "rm -rf $work/folder.copy && sync" "cp -r $work/folder.src $work/folder.copy"
  row shm-cli "rm -rf $work/folder.run && cp -r $work/folder.src $work/folder.run && sync" "$cli -j2 $work/folder.run/*.csv"
  row big-dd "$(fresh ansi.csv)" "dd if=$work/run.csv of=$work/copy-dd.csv bs=128k status=none"
  row big-cli "$(fresh ansi.csv)" "$cli $work/run.csv"
  local before=${BEFORE_CLI:-}
  if [ -n "$before" ]; then
    row disk-before "rm -rf $disk/run && cp -r $disk/folder.src $disk/run && sync" "$before -j2 $disk/run/*.csv"
    row shm-before "rm -rf $work/folder.run && cp -r $work/folder.src $work/folder.run && sync" "$before -j2 $work/folder.run/*.csv"
    row big-before "$(fresh ansi.csv)" "$before $work/run.csv"
  fi
  time_rounds
  local t_disk_cp t_disk_cli t_shm_cp t_shm_cli t_big_dd t_big_cli
  t_disk_cp=$(timing disk-cp)
  t_disk_cli=$(timing disk-cli)
  t_shm_cp=$(timing shm-cp)
  t_shm_cli=$(timing shm-cli)
  t_big_dd=$(timing big-dd)
  t_big_cli=$(timing big-cli)
  printf '\n%-44s %9s %8s %8s\n' "command" "median s" "user s" "system s"
  for row in "cp -r + sync, disk=$t_disk_cp" "cli -j2, disk=$t_disk_cli" "cp -r, tmpfs=$t_shm_cp" \
             "cli -j2, tmpfs=$t_shm_cli" "dd with 128 KiB blocks, $size_mb MB=$t_big_dd" "cli, $size_mb MB=$t_big_cli"; do
    IFS=: read -r median user system <<< "${row##*=}"
    printf '%-44s %9.3f %8.3f %8.3f\n' "${row%%=*}" "$median" "$user" "$system"
  done
  if [ -n "$before" ]; then
    local t_disk_before t_shm_before t_big_before
    t_disk_before=$(timing disk-before)
    t_shm_before=$(timing shm-before)
    t_big_before=$(timing big-before)
    for row in "before: cli -j2, disk=$t_disk_before" "before: cli -j2, tmpfs=$t_shm_before" \
               "before: cli, $size_mb MB=$t_big_before"; do
      IFS=: read -r median user system <<< "${row##*=}"
      printf '%-44s %9.3f %8.3f %8.3f\n' "${row%%=*}" "$median" "$user" "$system"
    done
    printf '%-52s %10s\n' "before: cli -j2 / (cp -r + sync), disk" "$(ratio "$(wall "$t_disk_before")" "$(wall "$t_disk_cp")")"
    printf '%-52s %10s\n' "before: cli -j2 / cp -r, tmpfs" "$(ratio "$(wall "$t_shm_before")" "$(wall "$t_shm_cp")")"
    printf '%-52s %10s\n' "before: cli / dd bs=128k" "$(ratio "$(wall "$t_big_before")" "$(wall "$t_big_dd")")"
  fi
  printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
  check "cli -j2 / (cp -r + sync), $count files, disk" "$(ratio "$(wall "$t_disk_cli")" "$(wall "$t_disk_cp")")" "<=" 1.5
  check "cli -j2 / cp -r, $count files, tmpfs" "$(ratio "$(wall "$t_shm_cli")" "$(wall "$t_shm_cp")")" "<=" 1.5
  check "cli / dd bs=128k, one $size_mb MB file" "$(ratio "$(wall "$t_big_cli")" "$(wall "$t_big_dd")")" "<=" 1.1
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -rf "$disk" "$work/folder.src" "$work/folder.copy" "$work/folder.run"
}
if [ "${FOLDERS_ONLY:-0}" = 1 ]; then
  folders_block
  exit 0
fi

echo "file: $records records, $size_mb MB, on /dev/shm; median of $runs rounds"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each cp row copies over its own earlier copy, of the same size, so that each run of cp
# frees what it replaces as a run of the program does.
row cp "$(fresh ansi.csv)" "cp $work/run.csv $work/copy.csv"
row dd "$(fresh ansi.csv)" "dd if=$work/run.csv of=$work/copy-dd.csv bs=128k status=none"
row mawk "$(fresh ansi.csv)" "mawk -F, '$awk_rewrite' $work/run.csv > $work/awk.csv"
row core "$(fresh ansi.csv)" "$bench $work/run.csv"
row inplace "$(linked ansi.csv)" "$bench $work/run.csv"
row window "$(fresh ansi.csv)" "$window_bench $work/run.csv"
row utf8 "$(fresh utf8.csv)" "$bench $work/run.csv"
row utf16 "$(fresh utf16.csv)" "$bench $work/run.csv"
row lf "$(fresh lf.csv)" "$bench $work/run.csv"
row small "$(fresh small.csv)" "$bench $work/run.csv"
row cp-utf8 "$(fresh utf8.csv)" "cp $work/run.csv $work/copy-utf8.csv"
row cp-utf16 "$(fresh utf16.csv)" "cp $work/run.csv $work/copy-utf16.csv"
time_rounds
t_cp=$(timing cp)
t_dd=$(timing dd)
t_awk=$(timing mawk)
t_core=$(timing core)
t_inplace=$(timing inplace)
t_window=$(timing window)
t_utf8=$(timing utf8)
t_utf16=$(timing utf16)
t_lf=$(timing lf)
t_small=$(timing small)
t_cp_utf8=$(timing cp-utf8)
t_cp_utf16=$(timing cp-utf16)

# The figures each mode reports of itself, in as many rounds: the run from the click to the
# end of the save, without the program's start (nor, for the window, the toolkit's). The
# run's median, and the worst of the other figures. Each output is checked against mawk's.
same=yes same_window=yes
for round in $(seq "$runs"); do
  for mode in core window; do
    tool=$bench
    [ "$mode" = core ] || tool=$window_bench
    cp "$work/ansi.csv" "$work/run.csv" && sync
    "$tool" "$work/run.csv" >> "$work/$mode.figures" 2> "$work/$mode.errors" \
      || { cat "$work/$mode.errors" >&2; exit 1; }
    if ! cmp -s "$work/run.csv" "$work/awk.csv"; then
      [ "$mode" = core ] && same=NO || same_window=NO
    fi
  done
done
bash -c "$(linked ansi.csv)" && "$bench" "$work/run.csv" > /dev/null
cmp -s "$work/run.csv" "$work/awk.csv" && cmp -s "$work/link.csv" "$work/awk.csv" && same_inplace=yes || same_inplace=NO
rm -f "$work/link.csv"
# The whole figures of a run on the LF and UTF-16 files too: their memory.
for input in utf8 utf16 lf; do
  cp "$work/$input.csv" "$work/run.csv"; "$bench" "$work/run.csv" > "$work/$input.figures"
  cmp -s "$work/run.csv" "$work/awk.csv" && eval "same_$input=yes" || eval "same_$input=NO"
done


printf '\n%-40s %9s %7s %8s %8s\n' "command" "median s" "x cp" "user s" "system s"
for row in "cp=$t_cp" "dd bs=128k=$t_dd" "cp, UTF-8 file=$t_cp_utf8" "cp, UTF-16 LE file (twice the size)=$t_cp_utf16" \
           "mawk one-liner=$t_awk" "core mode=$t_core" "core, in place (a second hard link)=$t_inplace" "window mode=$t_window" \
           "core, UTF-8 with mark=$t_utf8" "core, UTF-16 LE with mark=$t_utf16" "core, LF breaks=$t_lf" "core, $small records=$t_small"; do
  IFS=: read -r median user system <<< "${row##*=}"
  printf '%-40s %9.3f %7s %8.3f %8.3f\n' "${row%%=*}" "$median" "$(ratio "$median" "$(wall "$t_cp")")" "$user" "$system"
done

# The highest of a figure over the runs, and the median of the run's time.
figure() { awk -v key="$1" 'index($0, key) == 1 && (!n++ || $(NF - 1) > max) {max = $(NF - 1)} END {print max}' "$2"; }
run_median() { awk '/^wall time/{print $3}' "$1" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
core_rss=$(figure "peak resident" "$work/core.figures")
window_rss=$(figure "peak resident" "$work/window.figures")
core_private=$(figure "peak private" "$work/core.figures")
window_private=$(figure "peak private" "$work/window.figures")
lf_private=$(figure "peak private" "$work/lf.figures")
utf16_private=$(figure "peak private" "$work/utf16.figures")
repaints=$(awk '/^gauge repaints/ && $3 > max {max = $3} END {print max}' "$work/window.figures")
silence=$(figure "longest silence" "$work/window.figures")
document=$(awk '/^memo document/{print $3, $4}' "$work/window.figures" | sort -u | paste -sd/)
load_save=$(figure "load and save" "$work/window.figures")
core_run=$(run_median "$work/core.figures")
window_run=$(run_median "$work/window.figures")

printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
check "core mode / cp" "$(ratio "$(wall "$t_core")" "$(wall "$t_cp")")" "<=" 2
check "core mode / cp (the goal)" "$(ratio "$(wall "$t_core")" "$(wall "$t_cp")")" "<=" 1.5
check "in place / core mode" "$(ratio "$(wall "$t_inplace")" "$(wall "$t_core")")" "<=" 1.2
check "mawk / core mode" "$(ratio "$(wall "$t_awk")" "$(wall "$t_core")")" ">=" 10
check "window run / core run, click to saved" "$(ratio "$window_run" "$core_run")" "<=" 1.1
check "window run, click to saved / dd bs=128k" "$(ratio "$window_run" "$(wall "$t_dd")")" "<=" 1.25
check "longest stretch without events, click to saved, ms" "$silence" "<=" 50
check "gauge repaints (window mode)" "$repaints" "<=" 101
check "UTF-8 with mark / cp of that file" "$(ratio "$(wall "$t_utf8")" "$(wall "$t_cp_utf8")")" "<=" 2
check "UTF-16 LE with mark / cp of that file" "$(ratio "$(wall "$t_utf16")" "$(wall "$t_cp_utf16")")" "<=" 2
check "private memory peak / file size (core)" "$(ratio "$core_private" "$size_mib")" "<=" 0.25
check "private memory peak / file size (window)" "$(ratio "$window_private" "$size_mib")" "<=" 0.25
check "private memory peak / file size (core, LF)" "$(ratio "$lf_private" "$size_mib")" "<=" 0.25
check "private memory peak / file size (core, UTF-16 LE)" "$(ratio "$utf16_private" "$size_mib")" "<=" 0.25
check "$records records / $small records" "$(ratio "$(wall "$t_core")" "$(wall "$t_small")")" "<=" 5.5
printf '%-52s %10s\n' "run, click to saved, median s (core / window)" "$core_run / $window_run"
printf '%-52s %10s\n' "window mode / core mode, whole programs" "$(ratio "$(wall "$t_window")" "$(wall "$t_core")")"
printf '%-52s %10s\n' "peak private memory, MB (core / window)" "$core_private / $window_private"
printf '%-52s %10s\n' "peak resident memory, MB (core / window)" "$core_rss / $window_rss"
printf '%-52s %10s\n' "before the first line and after the last, ms, worst" "$load_save"
printf '%-52s %10s\n' "memo document during the window run" "$document"
printf '%-52s %10s\n' "output equals mawk's (core / window)" "$same / $same_window"
printf '%-52s %10s\n' "output equals mawk's (UTF-8 / UTF-16 LE / LF)" "$same_utf8 / $same_utf16 / $same_lf"
printf '%-52s %10s\n' "output equals mawk's (in place, both names)" "$same_inplace"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- The Windows program under Wine (build/windows, or WIN_BUILD): the same file, its run
# beside `wine cmd /c copy` of it. Every timed command gets a Wine server of its own, started
# and warmed before it, so that no command pays for the server's start or for what an
# earlier one left in it. As root, Wine runs as the user vbwine, as scripts/wine-ctest does.
windows_block() {
  local win_build=${WIN_BUILD:-$here/../build/windows}
  local win_bench=$win_build/bench/vb_convert_bench.exe
  if [ ! -f "$win_bench" ] || ! command -v wine >/dev/null; then
    echo "missing $win_bench or wine: the Windows rows are skipped" >&2
    return 0
  fi
  local wine_dir=$work/windows
  mkdir -p "$wine_dir"
  chmod 755 "$work"
  cp "$win_bench" "$wine_dir/bench.exe"
  local as_wine=$wine_dir/as-wine
  {
    echo '#!/bin/sh'
    echo "export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='"
    echo 'exec "$@"'
  } > "$as_wine"
  chmod +x "$as_wine"
  if [ "$(id -u)" -eq 0 ]; then
    id vbwine >/dev/null 2>&1 || useradd --system --create-home --shell /usr/sbin/nologin vbwine
    chown -R vbwine: "$wine_dir"
    printf '#!/bin/sh\nexec runuser -u vbwine -- env HOME=%s %s "$@"\n' \
      "$(getent passwd vbwine | cut -d: -f6)" "$wine_dir/as-wine" > "$wine_dir/as-wine-user"
    chmod +x "$wine_dir/as-wine-user"
    as_wine=$wine_dir/as-wine-user
  fi
  local dos_dir="Z:${wine_dir//\//\\}"
  "$as_wine" wine cmd /c exit >/dev/null 2>&1 || true
  "$as_wine" wineserver -k || true
  "$as_wine" wineserver -w || true
  local fresh_server="$as_wine wineserver -k; $as_wine wineserver -w; $as_wine wineserver -p; $as_wine wine cmd /c exit"
  local fresh_input="$as_wine cp $work/ansi.csv $wine_dir/run.csv && sync"
  echo
  echo "Windows program under Wine ($(wine --version 2>/dev/null)): the file above, each command with a fresh Wine server"
  echo "LF file: $(( $(stat -c %s "$work/lf.csv") / 1000000 )) MB; UTF-16 LE file: $(( $(stat -c %s "$work/utf16.csv") / 1000000 )) MB"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  row cp-beside "$(fresh ansi.csv)" "cp $work/run.csv $work/copy.csv"
  row core-beside "$(fresh ansi.csv)" "$bench $work/run.csv"
  row wine-copy "$fresh_server; $fresh_input" "$as_wine wine cmd /c copy /y '$dos_dir\\run.csv' '$dos_dir\\copy.csv' >/dev/null"
  row wine-bench "$fresh_server; $fresh_input" "$as_wine wine $wine_dir/bench.exe '$dos_dir\\run.csv' >/dev/null"
  row wine-lf "$fresh_server; $as_wine cp $work/lf.csv $wine_dir/run.csv && sync" \
    "$as_wine wine $wine_dir/bench.exe '$dos_dir\\run.csv' >/dev/null"
  row wine-utf16 "$fresh_server; $as_wine cp $work/utf16.csv $wine_dir/run.csv && sync" \
    "$as_wine wine $wine_dir/bench.exe '$dos_dir\\run.csv' >/dev/null"
  time_rounds
  local t_cp_beside t_core_beside t_wine_copy t_wine_bench
  t_cp_beside=$(timing cp-beside)
  t_core_beside=$(timing core-beside)
  t_wine_copy=$(timing wine-copy)
  t_wine_bench=$(timing wine-bench)
  local t_wine_lf t_wine_utf16
  t_wine_lf=$(timing wine-lf)
  t_wine_utf16=$(timing wine-utf16)

  # The run's own figures, click to saved, each on a fresh server; and its output.
  local same_wine=yes round
  : > "$work/core-beside.figures"
  for round in $(seq "$runs"); do
    cp "$work/ansi.csv" "$work/run.csv" && sync
    "$bench" "$work/run.csv" >> "$work/core-beside.figures"
    sh -c "$fresh_server; $fresh_input"
    "$as_wine" wine "$wine_dir/bench.exe" "$dos_dir\\run.csv" | tr -d '\r' >> "$work/wine.figures"
    cmp -s "$wine_dir/run.csv" "$work/awk.csv" || same_wine=NO
  done
  # The LF and UTF-16 files: the memory of their runs, and their output.
  local input same_wine_lf=yes same_wine_utf16=yes
  for input in lf utf16; do
    : > "$work/wine-$input.figures"
    sh -c "$fresh_server; $as_wine cp $work/$input.csv $wine_dir/run.csv && sync"
    "$as_wine" wine "$wine_dir/bench.exe" "$dos_dir\\run.csv" | tr -d '\r' >> "$work/wine-$input.figures"
    cmp -s "$wine_dir/run.csv" "$work/awk.csv" || eval "same_wine_$input=NO"
  done
  # What a run leaves in the server: a copy on the same server straight after a run,
  # against one on a fresh server.
  local after_run fresh_copy
  sh -c "$fresh_server; $fresh_input"
  "$as_wine" wine "$wine_dir/bench.exe" "$dos_dir\\run.csv" >/dev/null
  after_run=$( { /usr/bin/time -f %e "$as_wine" wine cmd /c copy /y "$dos_dir\\run.csv" "$dos_dir\\copy.csv" >/dev/null; } 2>&1 | tail -1)
  sh -c "$fresh_server"
  fresh_copy=$( { /usr/bin/time -f %e "$as_wine" wine cmd /c copy /y "$dos_dir\\run.csv" "$dos_dir\\copy.csv" >/dev/null; } 2>&1 | tail -1)
  "$as_wine" wineserver -k || true
  "$as_wine" wineserver -w || true

  local wine_run core_run_beside wine_private core_private_beside
  wine_run=$(run_median "$work/wine.figures")
  core_run_beside=$(run_median "$work/core-beside.figures")
  wine_private=$(figure "peak private" "$work/wine.figures")
  core_private_beside=$(figure "peak private" "$work/core-beside.figures")

  printf '\n%-44s %12s %12s\n' "" "Linux" "Windows"
  printf '%-44s %12.3f %12.3f\n' "copy, whole command, median s" "$(wall "$t_cp_beside")" "$(wall "$t_wine_copy")"
  printf '%-44s %12.3f %12.3f\n' "program, whole command, median s" "$(wall "$t_core_beside")" "$(wall "$t_wine_bench")"
  printf '%-44s %12.3f %12.3f\n' "run, click to saved, median s" "$core_run_beside" "$wine_run"
  printf '%-44s %12s %12s\n' "whole program / copy" "$(ratio "$(wall "$t_core_beside")" "$(wall "$t_cp_beside")")" \
    "$(ratio "$(wall "$t_wine_bench")" "$(wall "$t_wine_copy")")"
  printf '%-44s %12s %12s\n' "run, click to saved / copy" "$(ratio "$core_run_beside" "$(wall "$t_cp_beside")")" \
    "$(ratio "$wine_run" "$(wall "$t_wine_copy")")"
  printf '%-44s %12s %12s\n' "peak private memory beyond the start, MB" "$core_private_beside" "$wine_private"
  printf '%-44s %12s %12s\n' "output equals mawk's" "$same" "$same_wine"
  printf '%-44s %12s %12.3f\n' "program, LF breaks, whole command, median s" "" "$(wall "$t_wine_lf")"
  printf '%-44s %12s %12.3f\n' "program, UTF-16 LE, whole command, median s" "" "$(wall "$t_wine_utf16")"
  printf '%-44s %12s %12s\n' "peak private memory, MB (LF / UTF-16 LE)" "" \
    "$(figure "peak private" "$work/wine-lf.figures") / $(figure "peak private" "$work/wine-utf16.figures")"
  printf '%-44s %12s %12s\n' "run, click to saved, s (LF / UTF-16 LE)" "" \
    "$(run_median "$work/wine-lf.figures") / $(run_median "$work/wine-utf16.figures")"
  printf '%-44s %12s %12s\n' "output equals mawk's (LF / UTF-16 LE)" "" "$same_wine_lf / $same_wine_utf16"
  printf '%-44s %25s\n' "Wine: a copy straight after a run, same server, s" "$after_run"
  printf '%-44s %25s\n' "Wine: a copy on a fresh server, s" "$fresh_copy"

  printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
  check "Windows: run / wine cmd /c copy" "$(ratio "$wine_run" "$(wall "$t_wine_copy")")" "<=" 2
  check "Windows: private memory peak / file size" "$(ratio "$wine_private" "$size_mib")" "<=" 0.25
  check "Windows: private memory peak / file size (LF)" \
    "$(ratio "$(figure "peak private" "$work/wine-lf.figures")" "$size_mib")" "<=" 0.25
  check "Windows: private memory peak / file size (UTF-16 LE)" \
    "$(ratio "$(figure "peak private" "$work/wine-utf16.figures")" "$size_mib")" "<=" 0.25
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
}
windows_block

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

echo
echo "command-line program: the file above, and $many_files files of $many_records records ($many_mb MB in all)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Core mode again, in the same rounds as the program: load on a shared machine drifts.
fresh_many="rm -rf $work/many && cp -r $work/many.src $work/many && sync"
row core-beside "$(fresh ansi.csv)" "$bench $work/run.csv"
row dd-beside "$(fresh ansi.csv)" "dd if=$work/run.csv of=$work/copy-dd.csv bs=128k status=none"
row cli "$(fresh ansi.csv)" "$cli $work/run.csv"
row cli-lf "$(fresh lf.csv)" "$cli $work/run.csv"
row cli-utf16 "$(fresh utf16.csv)" "$cli $work/run.csv"
row cp-utf16-beside "$(fresh utf16.csv)" "cp $work/run.csv $work/copy-utf16.csv"
row jobs1 "$fresh_many" "$cli --jobs 1 $work/many/*.csv"
row jobs2 "$fresh_many" "$cli --jobs 2 $work/many/*.csv"
time_rounds
t_core_beside=$(timing core-beside)
t_dd_beside=$(timing dd-beside)
t_cli=$(timing cli)
t_cli_lf=$(timing cli-lf)
t_cli_utf16=$(timing cli-utf16)
t_cp_utf16_beside=$(timing cp-utf16-beside)
t_jobs1=$(timing jobs1)
t_jobs2=$(timing jobs2)

same_cli=yes
for input in ansi lf utf16; do
  cp "$work/$input.csv" "$work/run.csv"; "$cli" "$work/run.csv"
  cmp -s "$work/run.csv" "$work/awk.csv" || same_cli=NO
done
rm -rf "$work/many"; cp -r "$work/many.src" "$work/many"; "$cli" --jobs 2 "$work/many"/*.csv
mawk -F, "$awk_rewrite" "$work/one-of-many.csv" > "$work/one-of-many.awk"
same_many=yes
for file in "$work/many"/*.csv; do cmp -s "$file" "$work/one-of-many.awk" || same_many=NO; done

printf '\n%-40s %9s %7s %8s %8s\n' "command" "median s" "x core" "user s" "system s"
for row in "core mode, in the same rounds=$t_core_beside" "dd bs=128k, in the same rounds=$t_dd_beside" \
           "cli, one file=$t_cli" "cli, LF breaks=$t_cli_lf" "cli, UTF-16 LE with mark=$t_cli_utf16" "cp, UTF-16 LE file=$t_cp_utf16_beside" "cli --jobs 1, $many_files files=$t_jobs1" \
           "cli --jobs 2, $many_files files=$t_jobs2"; do
  IFS=: read -r median user system <<< "${row##*=}"
  printf '%-40s %9.3f %7s %8.3f %8.3f\n' "${row%%=*}" "$median" "$(ratio "$median" "$(wall "$t_core_beside")")" "$user" "$system"
done

printf '\n%-52s %10s %10s %8s\n' "target" "measured" "limit" "verdict"
check "cli, one file / core mode" "$(ratio "$(wall "$t_cli")" "$(wall "$t_core_beside")")" "<=" 1.1
check "cli, one file / dd bs=128k" "$(ratio "$(wall "$t_cli")" "$(wall "$t_dd_beside")")" "<=" 1.15
check "cli, UTF-16 LE with mark / cp of that file" "$(ratio "$(wall "$t_cli_utf16")" "$(wall "$t_cp_utf16_beside")")" "<=" 2
check "cli --jobs 2 / --jobs 1, $many_files files" "$(ratio "$(wall "$t_jobs2")" "$(wall "$t_jobs1")")" "<=" 0.65
printf '%-52s %10s\n' "output equals mawk's (CR LF, LF, UTF-16 files / $many_files files)" "$same_cli / $same_many"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

folders_block
