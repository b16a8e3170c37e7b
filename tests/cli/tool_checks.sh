#!/usr/bin/env bash
# Checks of the built vlip that need a terminal, which the test program cannot give it: the
# progress line on standard error (through script(1)) and the encryption prompts without echo
# (through pty_run.py, which answers them); the help, the version and the bash completion
# script, and the README's synopsis against the help; a file-size limit and a pipe as the
# source, which need a shell.
# Usage: tests/cli/tool_checks.sh PATH-TO-VLIP VERSION COMPLETION-SCRIPT
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=checks.sh
source "$here/checks.sh"
vlip=$(realpath "${1:?path to the vlip binary}")
version=${2:?the project version}
completion=$(realpath "${3:?path to the completion script}")
work=$(mktemp -d /tmp/vlip-checks-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

no_command() {
  "$vlip" >out 2>err
  [ $? -eq 2 ] && [ ! -s out ] &&
    [ "$(cat err)" = "vlip: no command given (split, join, verify, info or repair) (see vlip --help)" ]
}

# Every way of asking for help prints the usage on standard output and succeeds; a command's
# help shows that command's usage line first, and every help says what the exit statuses are.
help_forms() {
  local arguments first
  while IFS='|' read -r arguments first; do
    # shellcheck disable=SC2086
    "$vlip" $arguments >out 2>err || { echo "  $arguments: exit status $?"; return 1; }
    [ ! -s err ] && [ "$(head -1 out)" = "$first" ] && grep -q '^Exit status:' out ||
      { echo "  $arguments: $(head -1 out)"; return 1; }
  done <<'CASES'
--help|usage: vlip split SOURCE --out FOLDER [--size KB | --count N | --preset NAME]
-h|usage: vlip split SOURCE --out FOLDER [--size KB | --count N | --preset NAME]
help|usage: vlip split SOURCE --out FOLDER [--size KB | --count N | --preset NAME]
help join|usage: vlip join SEGMENT --out FOLDER [--force] [--segments-from DIR]...
info --help|usage: vlip info SEGMENT [--segments-from DIR]...
join a0001.vlp --out x -h|usage: vlip join SEGMENT --out FOLDER [--force] [--segments-from DIR]...
split --no-such-option --help|usage: vlip split SOURCE --out FOLDER [--size KB | --count N | --preset NAME]
CASES
}

# The help fits a terminal of 80 columns.
help_width() {
  "$vlip" --help | awk 'length > 79 { bad = 1 } END { exit bad }'
}

version_line() {
  "$vlip" --version >out 2>err && [ ! -s err ] && [ "$(cat out)" = "vlip $version" ]
}

# The synopsis in the README's section on the tool is the one that the help prints.
readme_synopsis() {
  diff <(sed -n '/^usage:/,/^$/p' <("$vlip" --help) | cut -c8- | sed '/^$/d') \
    <(sed -n '/^## The command-line tool/,/^## /p' "$here/../../README.md" |
      sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
}

# What the completion script offers for the words typed so far (the last one is completed).
offered() {
  local COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _vlip
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

completion() {
  mkdir -p comp/folder && touch comp/file.vlp comp/other.bin
  (
    cd comp || exit 1
    # shellcheck source=/dev/null
    source "$completion"
    bad=0
    while IFS='|' read -r typed expected; do
      read -ra words <<<"$typed"
      [ "${typed: -1}" != " " ] || words+=("")  # a blank at the end: complete an empty word
      got=$(offered vlip "${words[@]}")
      [ "$got" = "$expected" ] || { echo "  vlip $typed<TAB>: '$got', not '$expected'"; bad=1; }
    done <<'CASES'
 |--help --version help info join repair split verify
j|join
split --p|--preset
split a --preset zip|zip-100 zip-250 zip-750
split a --preset CD|cd-74 cd-80
split a --preset =|cd-74 cd-80 dvd email floppy sup-flop zip-100 zip-250 zip-750
split a --preset = zip|zip-100 zip-250 zip-750
join x --out =|folder
join --|--decrypt --force --help --key-file --no-verify --out --quiet --segments-from --verbose
verify --|--help --segments-from
info --|--help --segments-from
repair --|--help --segments-from
split a --recovery |
join x --out |folder
join x --segments-from |folder
join fi|file.vlp
split a --key-file o|other.bin
split a --size |
help i|info
CASES
    exit $bad
  )
}

# On a terminal the progress line is drawn one column narrower than the terminal, whatever its
# width, and its last state is the full line with "Finished" and the bytes of the source, ended;
# the summary line follows it.
progress_line() {
  local columns
  head -c 3000000 /dev/urandom >bar.bin
  for columns in 50 120; do
    rm -rf bar-set
    script -qec "stty cols $columns; '$vlip' split bar.bin --out bar-set --size 500" /dev/null \
      >typescript </dev/null || return 1
    tr '\r' '\n' <typescript | grep '%' >frames
    awk -v width=$((columns - 1)) 'length != width { bad = 1 } END { exit bad || NR == 0 }' frames &&
      tail -1 frames | grep -q '^Finished \[#*\] 100%  2.86 MiB/2.86 MiB' &&
      [ "$(tail -c 2 typescript | od -An -c | tr -d ' ')" = '\r\n' ] &&
      [ "$(tr -d '\r' <typescript | tail -1)" = 'vlip: split bar.bin into 6 segments and the checksum file bar.sha256 in bar-set' ] &&
      [ "$(ls bar-set | wc -l)" -eq 7 ] || { echo "  at $columns columns:"; cat -A typescript; return 1; }
  done
}

# At a terminal (tests/cli/pty_run.py types the answers): a split asks for the encryption
# string twice without echo, and a join with it in a key file restores the source; a join asks
# once; two strings that differ stop the split before anything is written; an empty string is
# refused for a sealed set, and the 1.3 cipher takes it with a note that anyone can read the
# default one.
at_terminal() { python3 "$here/pty_run.py" "$@"; }

prompt_twice_without_echo() {
  head -c 200000 /dev/urandom >secret.bin
  printf 'typed-secret\n' >key
  mkdir -p restored restored-once
  at_terminal typescript 'Encryption string: ' typed-secret 'again: ' typed-secret -- \
    "$vlip" split secret.bin --out secret-set --size 64 --encrypt &&
    grep -q 'Encryption string again: ' typescript && ! grep -q 'typed-secret' typescript &&
    "$vlip" join secret-set/secr0002.vlp --out restored --decrypt --key-file key &&
    cmp -s secret.bin restored/secret.bin &&
    at_terminal typescript 'Encryption string: ' typed-secret -- \
      "$vlip" join secret-set/secr0001.vlp --out restored-once --decrypt &&
    ! grep -q 'string again' typescript && cmp -s secret.bin restored-once/secret.bin
}

prompts_that_differ() {
  head -c 1000 /dev/urandom >differ.bin
  at_terminal typescript 'Encryption string: ' one 'again: ' two -- \
    "$vlip" split differ.bin --out differ-set --encrypt
  [ $? -eq 1 ] && grep -q 'vlip: the two encryption strings differ; nothing was written' typescript &&
    [ ! -e differ-set ]
}

empty_string_note() {
  head -c 1000 /dev/urandom >empty.bin
  at_terminal typescript 'Encryption string: ' '' 'again: ' '' -- \
    "$vlip" split empty.bin --out empty-sealed --encrypt
  [ $? -eq 1 ] && grep -q 'vlip: an enciphered set needs an encryption string' typescript &&
    [ ! -e empty-sealed ] || return 1
  at_terminal typescript 'Encryption string: ' '' 'again: ' '' -- \
    "$vlip" split empty.bin --out empty-set --encrypt-1.3 &&
    grep -q 'the built-in default string is used; anyone can read it in the program' typescript &&
    [ -f empty-set/empt0001.vlp ]
}

# Ctrl+Z at the prompt stops the split as a shell's job; after fg the echo is off again before
# anything more is read, and the prompt comes again: not one character of the string shows.
stopped_at_the_prompt() {
  head -c 200000 /dev/urandom >stopped.bin
  printf 'typed-secret\n' >key
  mkdir -p stopped-restored
  PTY_RUN_SECONDS=20 at_terminal --job-control typescript 'Encryption string: ' '^Z' \
    'Encryption string: ' typed-secret 'again: ' typed-secret -- \
    "$vlip" split stopped.bin --out stopped-set --size 64 --encrypt &&
    grep -q '\[stopped\]' typescript && ! grep -q 'typed-secret' typescript &&
    "$vlip" join stopped-set/stop0001.vlp --out stopped-restored --decrypt --key-file key &&
    cmp -s stopped.bin stopped-restored/stopped.bin || { cat -A typescript; return 1; }
}

# A file-size limit ("ulimit -f") is a full disk: the write fails, the job says so and takes
# back its folder, and no signal ends the tool. The first segment would be cut at 102,400 bytes,
# 65,536 bytes short of its payload, which the header's size field cannot see.
file_size_limit() {
  head -c 167297 /dev/urandom >limited.bin
  (ulimit -f 100 && exec "$vlip" split limited.bin --out limited-set --count 1) >out 2>err
  [ $? -eq 1 ] && [ ! -s out ] && [ ! -e limited-set ] &&
    [ "$(cat err)" = "vlip: write error: limited-set/limi0001.vlp: File too large" ]
}

# Under a process limit ("ulimit -u", a container's pids limit) the system refuses threads:
# split, verify and join then work on the threads they can have, down to none, and leave their
# whole result and nothing else. The system does not hold root to the limit, so root runs the
# tool as nobody, in a folder that nobody may write.
limited() {  # NPROC COMMAND...: runs COMMAND under a limit of NPROC processes
  local nproc=$1
  shift
  # An AddressSanitizer build's leak check needs a thread of its own at the end.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc="$nproc" "$@"
  else
    prlimit --nproc="$nproc" "$@"
  fi
}

thread_limit() {
  local nproc dir
  for nproc in 1 2; do
    dir=$work/nproc-$nproc
    mkdir -p "$dir/restored" && chmod 777 "$work" "$dir" "$dir/restored" &&
      cp "$vlip" "$dir/vlip" && head -c 3000000 /dev/urandom >"$dir/src.bin" || return 1
    (
      cd "$dir" && limited "$nproc" ./vlip split src.bin --out set --size 500 &&
        limited "$nproc" ./vlip verify set/src.0004.vlp >/dev/null &&
        limited "$nproc" ./vlip join set/src.0002.vlp --out restored
    ) 2>"$dir/err" && [ ! -s "$dir/err" ] && cmp -s "$dir/src.bin" "$dir/restored/src.bin" &&
      [ "$(ls "$dir/restored")" = src.bin ] && [ "$(ls "$dir/set" | wc -l)" -eq 7 ] ||
      { echo "  under a limit of $nproc processes: $(cat "$dir/err")"; return 1; }
  done
  chmod 700 "$work"
}

# A pipe is no file to split: it is refused for what it is, not as an empty file.
pipe_source() {
  "$vlip" split <(printf 'abc') --out pipe-set >out 2>err
  [ $? -eq 1 ] && [ ! -e pipe-set ] &&
    grep -qx 'vlip: cannot open /dev/fd/[0-9]*: Not a regular file (a pipe, a device or a folder)' err
}

# At a terminal a join that cannot open a segment asks for the medium and goes on once it is
# there; "q" stops it with its message and leaves no file.
medium_prompt() {
  local prompt='+Insert the medium with disc0002.vlp and press Enter, or q to stop'
  head -c 300000 /dev/urandom >disc.bin
  "$vlip" split disc.bin --out disc-set --size 100 && mkdir -p away disc-restored disc-stopped &&
    mv disc-set/disc0002.vlp away/ &&
    at_terminal typescript "$prompt" '!mv away/disc0002.vlp disc-set/!' -- \
      "$vlip" join disc-set/disc0001.vlp --out disc-restored &&
    cmp -s disc.bin disc-restored/disc.bin || return 1
  mv disc-set/disc0002.vlp away/
  at_terminal typescript "$prompt" q -- "$vlip" join disc-set/disc0001.vlp --out disc-stopped
  [ $? -eq 1 ] && grep -q 'vlip: cannot read segment: disc-set/disc0002.vlp' typescript &&
    [ -z "$(ls disc-stopped)" ]
}

# The same for a set that its medium spells in capitals: the folder read before the prompt is
# read again once the user has confirmed the medium, and the segment that came is found.
medium_prompt_in_capitals() {
  local name
  head -c 300000 /dev/urandom >caps.bin
  "$vlip" split caps.bin --out caps-set --size 100 && mkdir -p caps-away caps-restored || return 1
  for name in caps-set/*; do mv "$name" "caps-set/$(basename "$name" | tr a-z A-Z)"; done
  mv caps-set/CAPS0002.VLP caps-away/ &&
    at_terminal typescript '+Insert the medium with CAPS0002.vlp and press Enter, or q to stop' \
      '!mv caps-away/CAPS0002.VLP caps-set/!' -- \
      "$vlip" join caps-set/CAPS0001.VLP --out caps-restored &&
    cmp -s caps.bin caps-restored/caps.bin || { cat typescript; return 1; }
}

check "no command: usage error" no_command
check "a file-size limit is a full disk" file_size_limit
check "a pipe as the source is refused" pipe_source
if command -v prlimit >/dev/null && { [ "$(id -u)" -ne 0 ] || command -v setpriv >/dev/null; }; then
  check "split, verify and join with threads refused" thread_limit
else
  echo "skip threads refused: prlimit (and setpriv for root) of util-linux are not installed"
fi
check "help on standard output" help_forms
check "help fits 80 columns" help_width
check "--version" version_line
check "README synopsis is the help's" readme_synopsis
check "bash completion" completion
if command -v script >/dev/null; then
  check "progress line on a terminal" progress_line
else
  echo "skip progress line: script(1) is not installed"
fi
check "split asks twice without echo, join once" prompt_twice_without_echo
check "two strings that differ stop the split" prompts_that_differ
check "an empty string is refused, or taken with a note by the 1.3 cipher" empty_string_note
check "a join at a terminal asks for the medium" medium_prompt
check "Ctrl+Z and fg at the prompt echo nothing" stopped_at_the_prompt
check "the medium of a set in capitals is read again" medium_prompt_in_capitals
checks_done
