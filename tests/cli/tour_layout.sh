#!/usr/bin/env bash
# The built-in tour, in one language, judged as drawn: every stop passes the layout check.
#   tour_layout.sh FINSHOT LANGUAGE
set -euo pipefail
finshot=$1
language=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/config/finshot"
printf '{"format": 1, "values": {"language": {"type": "string", "value": "%s"}}}\n' "$language" \
  >"$dir/config/finshot/settings.json"
status=0
XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config \
  "$finshot" play --headless --script tour --check-layout >"$dir/out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '"event":"layout"\|"event":"error"' "$dir/out"; then
  grep '"event":"layout"\|"event":"error"' "$dir/out" || tail -20 "$dir/out"
  exit 1
fi
grep -q '"event":"goal"' "$dir/out"
