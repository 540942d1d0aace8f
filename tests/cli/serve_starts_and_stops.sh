#!/usr/bin/env bash
# finshot serve prints one line per listener, then stops cleanly on SIGTERM.
set -euo pipefail
finshot=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$finshot" serve --http-port 0 --game-port 0 --ws-port 0 --db "$dir/s.db" >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q '^ready' "$dir/out" && break
  sleep 0.1
done
grep -q '^ready' "$dir/out" || { cat "$dir/out"; kill "$pid"; exit 1; }
[ "$(grep -c '^listening: ' "$dir/out")" -eq 3 ] || { cat "$dir/out"; kill "$pid"; exit 1; }
# It says where its data is.
grep -q "^database: $dir/s.db (SQLite)" "$dir/out" || { cat "$dir/out"; kill "$pid"; exit 1; }
grep -q '^game data: ' "$dir/out" || { cat "$dir/out"; kill "$pid"; exit 1; }
# A second server on its game port names that one port, not two.
port=$(sed -n 's|^listening: game server  tcp://127.0.0.1:\([0-9]*\)$|\1|p' "$dir/out")
status=0
"$finshot" serve --http-port 0 --game-port "$port" --ws-port 0 --db "$dir/t.db" >/dev/null 2>"$dir/clash" || status=$?
if [ "$status" != 1 ] || ! grep -q "TCP port $port (--game-port, game.port)" "$dir/clash" || grep -q WebSocket "$dir/clash"; then
  echo "port clash: status $status"; cat "$dir/clash"; kill "$pid"; exit 1
fi
# On loopback the development cipher key is nobody else's business.
! grep -q 'development cipher key' "$dir/out" || { echo "warned on loopback"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid"
grep -q '^stopped' "$dir/out" || { cat "$dir/out"; exit 1; }
# A password or token never reaches the operator's screen.
! grep -qi 'password=\|access_token' "$dir/out"
