#!/usr/bin/env bash
# One exit-status scheme for every command: 0 done, 2 wrong usage with a one-line reason that
# names the option and its value, 1 a failure at run time.
set -uo pipefail
finshot=$1
fail=0
expect() {  # STATUS TEXT ARGS...: the status, and one line of error output holding TEXT
  local want=$1 pattern=$2; shift 2
  local err status
  err=$("$finshot" "$@" 2>&1 >/dev/null); status=$?
  if [ "$status" != "$want" ] || ! grep -qF -e "$pattern" <<<"$err" || [ "$(wc -l <<<"$err")" -gt 1 ]; then
    echo "finshot $*: status $status (wanted $want), said: $err"; fail=1
  fi
}
expect 2 'no command "nosuch"' nosuch
expect 2 'a command is needed'
expect 2 '--http-port: Value -1' serve --http-port -1
expect 2 '--http-port: Value 70000' bot --host h --script quick-login --http-port 70000
expect 2 '--value: Value 0 not in range 1 to 1000000000' bot --host h --script quick-login --value 0
expect 2 '--http-port requires --host' play --http-port 8000
expect 2 'no scene "Nope"' bot --list-controls Nope
# Read whole before matching: grep -q leaving early would break the pipe under pipefail.
help=$("$finshot" --help)
grep -q 'Exit status: 0' <<<"$help" || { echo "--help does not explain the exit status"; fail=1; }
help=$("$finshot" bot --help)
grep -q 'waitmessage TEXT' <<<"$help" || { echo "bot --help does not list the steps"; fail=1; }
controls=$("$finshot" bot --list-controls Menu 2>/dev/null)
grep -q 'QuickLoginButton' <<<"$controls" || { echo "--list-controls Menu misses QuickLoginButton"; fail=1; }
exit $fail
