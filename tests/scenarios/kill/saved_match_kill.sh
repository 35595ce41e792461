#!/usr/bin/env bash
# A process killed (SIGKILL) in the middle of a fight, then a second process on the same save:
# the home screen offers the saved match and Continue restores the arranging phase that was
# saved, the same record (hash) the first process wrote.
# Usage: saved_match_kill.sh FORTMERGE WORKDIR
set -euo pipefail
exe="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
save="$work/save.db"
out="$work/first.out"

"$exe" --headless --script "$here/first_run.jsonl" --save "$save" --seed 1 >"$out" 2>"$work/first.err" &
pid=$!
# The answer to the save_get before the long wait is line 12.
for _ in $(seq 1 600); do
  [[ $(wc -l <"$out") -ge 12 ]] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "first run ended on its own:"; cat "$out" "$work/first.err"; exit 1
  fi
  sleep 0.1
done
if [[ $(wc -l <"$out") -lt 12 ]]; then
  kill -9 "$pid"; echo "first run did not reach the fight:"; cat "$out"; exit 1
fi
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
if grep -q '"ok":false\|"error"' "$out"; then echo "first run failed:"; cat "$out"; exit 1; fi
hash=$(sed -n 5p "$out" | grep -o '"savedMatch":{[^}]*}' | grep -o '"stateHash":"[0-9a-f]*"' | cut -d'"' -f4)
if [[ -z "$hash" ]]; then echo "no saved hash in the first run's snapshot"; exit 1; fi

second="$work/second.jsonl"
cat >"$second" <<SCRIPT
{"do":"boot"}
{"do":"wait","seconds":1}
{"do":"expect","path":"scene","equals":1}
{"do":"expect","path":"home.savedMatchOffer","equals":true}
{"do":"expect","path":"savedMatch.stateHash","equals":"$hash"}
{"do":"tap","target":"ui:Continue"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"frames","n":2}
{"do":"expect","path":"savedMatch.continuedFrom","equals":"$hash"}
{"do":"expect","path":"savedMatch.restoredExactly","equals":true}
{"do":"expect","path":"savedMatch.stateHash","equals":"$hash"}
{"do":"expect","path":"grids.player.0.card","equals":null}
SCRIPT
if ! "$exe" --headless --script "$second" --save "$save" --seed 1 >"$work/second.out" 2>"$work/second.err"; then
  echo "second run failed:"; cat "$work/second.out" "$work/second.err"; exit 1
fi
echo "continued the match saved as $hash"
