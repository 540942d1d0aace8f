#!/usr/bin/env bash
# The built-in tour, in one language, judged as drawn: every stop passes the layout check.
#   tour_layout.sh FINSHOT LANGUAGE [PICTURES_DIR]
# The tour plays against a server of its own that seeds stressing data (game.test_stress_data:
# 24-letter names, 60 mails, 50 ranked players, every mission under way) and has short arena
# phases. Two bots sit in the gem room the tour visits, and a third waits in the lobby to
# accept the tour's arena invitation.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
finshot=$1
language=$2
pictures=${3:-}
dir=$(mktemp -d)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap stop_all EXIT

FINSHOT_TEST_STRESS_DATA=1 FINSHOT_ARENA_FIND_SECONDS=4 FINSHOT_ARENA_PREPARE_SECONDS=2 FINSHOT_ARENA_RUN_SECONDS=6 \
  XDG_DATA_HOME=$dir/server "$finshot" serve --http-port 0 --game-port 0 --ws-port 0 --db "$dir/server.db" \
  >"$dir/serve.out" 2>&1 &
pids+=($!)
for _ in $(seq 300); do grep -q '^ready' "$dir/serve.out" && break; sleep 0.1; done
grep -q '^ready' "$dir/serve.out" || { echo "the tour's server did not start:"; cat "$dir/serve.out"; exit 1; }
http_port=$(sed -n 's|^listening: HTTP API .*:\([0-9]*\)/.*|\1|p' "$dir/serve.out")
game_port=$(sed -n 's|^listening: game server  tcp://.*:\([0-9]*\)$|\1|p' "$dir/serve.out")
target=(--host 127.0.0.1 --http-port "$http_port" --game-port "$game_port")

for bot in sit1 sit2 accept; do
  XDG_CONFIG_HOME=$dir/$bot "$finshot" bot "${target[@]}" --device-id "tour-$bot-$language" \
    --settings "$dir/$bot.json" --script "$here/tour-${bot%[0-9]}.bot" >"$dir/$bot.out" 2>&1 &
  pids+=($!)
done

mkdir -p "$dir/config/finshot"
printf '{"format": 1, "values": {"language": {"type": "string", "value": "%s"}}}\n' "$language" \
  >"$dir/config/finshot/settings.json"
shots=()
[ -n "$pictures" ] && shots=(--pictures "$pictures")
status=0
XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config SDL_AUDIODRIVER=dummy \
  "$finshot" play "${target[@]}" --headless --script tour --var players=3 --check-layout "${shots[@]}" \
  >"$dir/out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '"event":"layout"\|"event":"error"\|"event":"skip"' "$dir/out"; then
  grep '"event":"layout"\|"event":"error"\|"event":"skip"' "$dir/out" || tail -20 "$dir/out"
  for bot in sit1 sit2 accept; do grep '"event":"error"' "$dir/$bot.out" | sed "s/^/$bot: /" || true; done
  exit 1
fi
grep -q '"event":"goal"' "$dir/out"
