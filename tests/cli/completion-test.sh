#!/bin/sh
# Checks the command line's completions: each shell, given "varnu2brelloc-cli --", offers
# every long option that --help lists, and bash offers none after an option that takes a
# value. bash is always checked; zsh and fish where they are installed.
# Usage: completion-test.sh PROGRAM BASH_FILE ZSH_FILE FISH_FILE WORK_DIR
set -eu

program=$1
bash_file=$2
zsh_file=$3
fish_file=$4
work=$5
name=varnu2brelloc-cli
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "FAIL: $1"; exit 1; }

rm -rf "$work"
mkdir -p "$work/home" "$work/files"
: >"$work/files/prices.csv"
: >"$work/files/-x.csv"
# Nothing of the user's: no rc files, a home of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"

# Every long option in --help's option lines ("  -j, --jobs=N", "      --version").
"$program" --help | sed -n 's/^  \(-[^ ], \|    \)--\([a-z][a-z-]*\).*/\2/p' | sort -u >"$work/options"
[ "$(wc -l <"$work/options")" -ge 3 ] || fail "--help lists too few options: $(cat "$work/options")"

# Whether the file of candidates $1 (one a line, "--name", "--name=" or "--name<TAB>help")
# holds every long option.
check() {
  while read -r option; do
    grep -Eq -- "^--$option(=|	|\$)" "$1" || fail "$2 does not complete --$option: $(tr '\n' ' ' <"$1")"
  done <"$work/options"
  echo "$2 completes every long option: $(tr '\n' ' ' <"$work/options")"
}

# bash: the function the file registers, called as bash calls it.
bash --norc --noprofile -c '
  . "$1" || exit 1
  function=$(complete -p "$2" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
  [ -n "$function" ] || { echo "no completion function for $2" >&2; exit 1; }
  complete_line() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$2" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  }
  cd "$3/files" || exit 1
  complete_line "$2" -- >"$3/bash-options"
  complete_line "$2" --jobs "" >"$3/bash-value"
  complete_line "$2" --jobs = "" >"$3/bash-value-joined"
  complete_line "$2" -v pri >"$3/bash-file"
  complete_line "$2" -- -- - >"$3/bash-file-after-end"
' sh "$bash_file" "$name" "$work" || fail "bash could not run the completion"
check "$work/bash-options" bash
for value in bash-value bash-value-joined; do
  [ "$(cat "$work/$value")" = "" ] || fail "bash completes where --jobs's value goes: $(cat "$work/$value")"
done
[ "$(cat "$work/bash-file")" = prices.csv ] || fail "bash does not complete a file name: $(cat "$work/bash-file")"
[ "$(cat "$work/bash-file-after-end")" = -x.csv ] \
  || fail "bash does not complete a file name after --: $(cat "$work/bash-file-after-end")"

# zsh: as a user gets them, with Tab (see complete-in-zsh.zsh).
if command -v zsh >/dev/null 2>&1; then
  mkdir -p "$work/zsh-functions"
  cp "$zsh_file" "$work/zsh-functions/_$name"
  zsh -f "$here/complete-in-zsh.zsh" "$work/zsh-functions" "$work/zsh-options" "$name --" \
    || fail "zsh could not run the completion"
  check "$work/zsh-options" zsh
else
  echo "zsh is not installed: its completion not checked"
fi

# fish: its own completer, asked for a command line.
if command -v fish >/dev/null 2>&1; then
  fish --no-config -c "source '$fish_file'; complete -C '$name --'" >"$work/fish-options" \
    || fail "fish could not run the completion"
  check "$work/fish-options" fish
else
  echo "fish is not installed: its completion not checked"
fi
