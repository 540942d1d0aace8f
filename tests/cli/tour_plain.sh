#!/usr/bin/env bash
# The built-in tour against a plain server (no stressing data, no other players): the stops
# it cannot give are skipped with a skip line each (no mail to read, nobody for the arena),
# and the tour reaches its end with nothing found on any screen.
#   tour_plain.sh FINSHOT
set -euo pipefail
finshot=$1
dir=$(mktemp -d)
pid=
stop_all() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap stop_all EXIT

# A short search for rivals, only to keep the run short.
FINSHOT_ARENA_FIND_SECONDS=3 XDG_DATA_HOME=$dir/server \
  "$finshot" serve --http-port 0 --game-port 0 --ws-port 0 --db "$dir/server.db" >"$dir/serve.out" 2>&1 &
pid=$!
for _ in $(seq 300); do grep -q '^ready' "$dir/serve.out" && break; sleep 0.1; done
grep -q '^ready' "$dir/serve.out" || { echo "the server did not start:"; cat "$dir/serve.out"; exit 1; }
http_port=$(sed -n 's|^listening: HTTP API .*:\([0-9]*\)/.*|\1|p' "$dir/serve.out")
game_port=$(sed -n 's|^listening: game server  tcp://.*:\([0-9]*\)$|\1|p' "$dir/serve.out")

status=0
XDG_CONFIG_HOME=$dir/config "$finshot" bot --host 127.0.0.1 --http-port "$http_port" --game-port "$game_port" \
  --settings "$dir/bot.json" --script tour --check-layout >"$dir/out" 2>&1 || status=$?
fail() { echo "$1"; grep '"event":"layout"\|"event":"error"\|"event":"skip"' "$dir/out" || tail -20 "$dir/out"; exit 1; }
[ "$status" -eq 0 ] || fail "the tour ended with status $status"
! grep -q '"event":"layout"\|"event":"error"' "$dir/out" || fail "the tour found faults"
grep -q '"event":"goal"' "$dir/out" || fail "the tour did not reach its goal"
# Exactly the two stops a plain server cannot give were skipped, each saying why.
[ "$(grep -c '"event":"skip"' "$dir/out")" -eq 2 ] || fail "not the two skips"
grep '"event":"skip"' "$dir/out" | grep -q '"stop":"a mail read".*"why":"no mail to read"' || fail "no mail skip"
grep '"event":"skip"' "$dir/out" | grep -q '"stop":"an arena match".*"after":"a \\"arena_left\\" event"' || fail "no arena skip"
# The lobby and the rooms were all visited after them.
grep -q '"event":"room_left"' "$dir/out" || fail "no room visited"
