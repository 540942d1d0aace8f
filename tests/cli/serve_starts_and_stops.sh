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
kill -TERM "$pid"
wait "$pid"
grep -q '^stopped' "$dir/out" || { cat "$dir/out"; exit 1; }
# A password or token never reaches the operator's screen.
! grep -qi 'password=\|access_token' "$dir/out"
