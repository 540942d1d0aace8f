#!/usr/bin/env bash
# The operator's gift codes: added, listed with their dates, removed once; the arena matches listed.
set -uo pipefail
finshot=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
db=(--db "$dir/s.db")
date='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC'
out=$("$finshot" admin giftcode add Spring24 --gems 1500 --uses 100 --days 7 "${db[@]}") || { echo "add failed"; fail=1; }
grep -Eq "expires $date" <<<"$out" || { echo "add does not write the expiry as a date: $out"; fail=1; }
out=$("$finshot" admin giftcode list "${db[@]}")
grep -Eq "Spring24 +1500 gems, used 0 of 100, expires $date, added $date" <<<"$out" || { echo "list: $out"; fail=1; }
"$finshot" admin giftcode remove SPRING24 "${db[@]}" >/dev/null || { echo "remove failed"; fail=1; }
"$finshot" admin giftcode list "${db[@]}" | grep -q Spring24 && { echo "removed code still listed"; fail=1; }
err=$("$finshot" admin giftcode remove SPRING24 "${db[@]}" 2>&1 >/dev/null); status=$?
[ "$status" = 1 ] && grep -q 'no such code' <<<"$err" || { echo "second remove: status $status, $err"; fail=1; }
# Beyond what the client can show: refused before it reaches the database.
err=$("$finshot" admin giftcode add Huge --gems 100000000000000 "${db[@]}" 2>&1 >/dev/null) && { echo "a code of 10^14 gems was added"; fail=1; }
grep -q '2147483647' <<<"$err" || { echo "huge code: no range in the refusal: $err"; fail=1; }
"$finshot" admin giftcode list "${db[@]}" | grep -q Huge && { echo "huge code listed"; fail=1; }
"$finshot" admin ticker "hello" "${db[@]}" >/dev/null || { echo "ticker on SQLite failed"; fail=1; }
out=$("$finshot" admin arena "${db[@]}") || { echo "arena list failed"; fail=1; }
grep -q "open arena matches in .*: 0" <<<"$out" || { echo "arena list: $out"; fail=1; }
out=$("$finshot" admin arena --closed --limit 5 "${db[@]}") || { echo "closed arena list failed"; fail=1; }
grep -q "closed arena matches in .*: 0" <<<"$out" || { echo "closed arena list: $out"; fail=1; }
exit $fail
