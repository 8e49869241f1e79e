# Prints the candidates that zsh's completion system offers for a command line, as a user
# gets them by pressing Tab: an interactive zsh on a pseudo-terminal with compinit on, and
# compadd writing each candidate to a file as well. Each line is typed once the prompt shows,
# when the line editor reads the keys (before, the terminal itself would take ^U); the editor
# completes the Tab before it reads the next key, so the marker printed after it comes once
# the candidates are written.
# Usage: zsh -f complete-in-zsh.zsh FUNCTION_DIR OUTPUT LINE
zmodload zsh/zpty || exit 1
functions_dir=$1 output=$2 line=$3
: >$output
zpty shell zsh -f -i || exit 1
zpty -w shell "PS1=zsh-prom'pt> ' PROMPT_EOL_MARK= ; fpath=(${(q)functions_dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -r shell got '*zsh-prompt> *' || exit 1
zpty -w shell "compadd() { local -a m; builtin compadd -O m \"\$@\"; print -rl -- \$m >>${(q)output}; builtin compadd \"\$@\"; }"
zpty -r shell got '*zsh-prompt> *' || exit 1
zpty -w -n shell "$line"$'\t'$'\C-u'"print completion-DO''NE"$'\n'
zpty -r shell got '*completion-DONE*' || exit 1
zpty -d shell
