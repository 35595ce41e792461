#!/usr/bin/env bash
# The layering check must fail on an include against the folder order, on a folder with no place
# in it, and on a library include in game/; and pass on a tree that keeps the order.
set -euo pipefail
checker="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

tree() {
  rm -rf "$tmp/t"
  mkdir -p "$tmp/t/game/core" "$tmp/t/game/board" "$tmp/t/game/match" "$tmp/t/engine/core"
  echo '#include "game/core/a.h"' > "$tmp/t/game/board/b.cpp"
  echo '#include "game/board/b.h"' > "$tmp/t/game/match/m.cpp"
}

expect() {  # expect pass|fail description
  if "$checker" "$tmp/t" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "check-layering should $1 on: $2"; cat "$tmp/out"; exit 1
  fi
}

tree
expect pass "includes that follow the order"

tree
echo '#include "game/match/m.h"' >> "$tmp/t/game/board/b.cpp"
expect fail "board including match"
grep -q 'game/board/ may not include game/match/' "$tmp/out" || { cat "$tmp/out"; exit 1; }

tree
echo '#include "game/board/b.h"' > "$tmp/t/game/core/c.cpp"
expect fail "core including board"

tree
mkdir -p "$tmp/t/game/extras"
echo '#include "game/core/a.h"' > "$tmp/t/game/extras/x.cpp"
expect fail "a folder with no place in the order"

tree
echo '#include <box2d/box2d.h>' >> "$tmp/t/game/board/b.cpp"
expect fail "Box2D in game/"

tree
echo '#include "game/core/a.h"' > "$tmp/t/engine/core/e.cpp"
expect fail "engine including game/"
echo "ok"
