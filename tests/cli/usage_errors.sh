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
expect 2 '--frames -5: must be 0' play --headless --frames -5
expect 2 'ending in .png' play --headless --frames 2 --screenshot x.gif
# A .jpg name gets JPEG data, a .png name PNG data.
pictures=$(mktemp -d)
"$finshot" play --headless --frames 2 --screenshot "$pictures/x.jpg" >/dev/null 2>&1 &&
  [ "$(head -c 3 "$pictures/x.jpg" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || { echo "--screenshot x.jpg: no JPEG data"; fail=1; }
"$finshot" play --headless --frames 2 --screenshot "$pictures/x.png" >/dev/null 2>&1 &&
  [ "$(head -c 4 "$pictures/x.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || { echo "--screenshot x.png: no PNG data"; fail=1; }
rm -rf "$pictures"
expect 2 '--script is required' bot
# A replay reads only recordings, and says why another file is not one.
notrecording=$(mktemp)
printf 'PNG\x89 not a recording\n' >"$notrecording"
expect 2 'not a recording' play --headless --replay "$notrecording"
expect 2 'cannot read' play --headless --replay "$notrecording.missing"
printf '{"t":0,"type":"header","format":1}\n{"t":1,"type":"in","cmd":"add_fish","params":{"speed":"x"},"types":{"speed":"float"}}\n' >"$notrecording"
expect 2 'line 2' play --headless --replay "$notrecording"
rm -f "$notrecording"
expect 2 'excludes --replay' play --replay x --host h
expect 2 '--speed: 3 not in' play --replay x --speed 3
expect 1 'is the server running' load --host 127.0.0.1 --http-port 1 --game-port 1 --players 1 --seconds 1
# A host name is looked up, not refused as "Invalid argument".
expect 1 'cannot reach the game server at localhost port 1' load --host localhost --http-port 1 --game-port 1 --players 1 --seconds 1
version=$("$finshot" --version) && grep -Eq '^finshot [0-9]+\.[0-9]+' <<<"$version" || { echo "--version: $version"; fail=1; }
settings=$("$finshot" serve --list-settings)
for name in store.url FINSHOT_STORE_URL api.port cipher.key game.ad_daily_cap; do
  grep -q -- "$name" <<<"$settings" || { echo "serve --list-settings misses $name"; fail=1; }
done
grep -q 'Hq7v' <<<"$settings" && { echo "serve --list-settings shows the built-in key"; fail=1; }
# The frames of a scripted game running out before its goal is a failure.
"$finshot" play --headless --frames 3 --script quick-login >/dev/null 2>"${TMPDIR:-/tmp}/finshot-play-$$.err"; status=$?
grep -q 'frames ran out' "${TMPDIR:-/tmp}/finshot-play-$$.err" && [ "$status" = 1 ] || { echo "play out of frames: status $status"; fail=1; }
rm -f "${TMPDIR:-/tmp}/finshot-play-$$.err"
# Read whole before matching: grep -q leaving early would break the pipe under pipefail.
help=$("$finshot" --help)
grep -q 'Exit status: 0' <<<"$help" || { echo "--help does not explain the exit status"; fail=1; }
help=$("$finshot" bot --help)
grep -q 'waitmessage TEXT' <<<"$help" || { echo "bot --help does not list the steps"; fail=1; }
controls=$("$finshot" bot --list-controls Menu 2>"${TMPDIR:-/tmp}/finshot-controls-$$.err")
for name in QuickLoginButton btnOk 'BuyItem<N>' PRESS_QuyenLoi btnStoreBuy; do
  grep -qF -- "$name" <<<"$controls" || { echo "--list-controls Menu misses $name"; fail=1; }
done
[ -s "${TMPDIR:-/tmp}/finshot-controls-$$.err" ] && { echo "--list-controls is not quiet:"; cat "${TMPDIR:-/tmp}/finshot-controls-$$.err"; fail=1; }
rm -f "${TMPDIR:-/tmp}/finshot-controls-$$.err"
grep -q 'Skill_<id>' <<<"$("$finshot" bot --list-controls PlayCoin)" || { echo "--list-controls PlayCoin misses the skills"; fail=1; }
grep -q 'arena_phase {name, time}' <<<"$help" || { echo "bot --help does not list the events"; fail=1; }
exit $fail
