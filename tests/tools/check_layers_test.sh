#!/usr/bin/env bash
# The layer check fails on an include that runs up or sideways, and on a folder with no layer,
# and passes a tree whose includes all run down. Usage: check_layers_test.sh CHECK_SCRIPT
set -euo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

write() {  # write FILE LINE...
  mkdir -p "$(dirname "$tree/$1")"
  local f="$tree/$1"
  shift
  printf '%s\n' "$@" > "$f"
}
expect() {  # expect CODE WHAT
  local code=0 out
  out=$(bash "$check" "$tree" 2>&1) || code=$?
  if [ "$code" -ne "$1" ]; then
    echo "expected exit $1 ($2), got $code: $out" >&2
    exit 1
  fi
  if [ "$1" -ne 0 ] && ! grep -q "$3" <<<"$out"; then
    echo "expected the message to name $3: $out" >&2
    exit 1
  fi
}

write platform/base/math.h '#pragma once'
write platform/scene/scene.h '#include "platform/base/math.h"' '#include <vector>'
write platform/loop/engine.h '#  include "platform/scene/scene.h"'
write platform/loop/world.h '#include "platform/base/math.h"'
write game/flow/menu.cpp '#include "platform/loop/world.h"' '#include "game/flow/other.h"'
write app/desktop_main.cpp '#include "platform/loop/engine.h"'
expect 0 "every include runs down"

write game/flow/menu.cpp '#include "platform/loop/engine.h"'
expect 1 "a script includes the engine's class" "use platform/loop/world.h"
write game/flow/menu.cpp '#include "platform/loop/world.h"'

write platform/scene/scene.cpp '#include "platform/loop/engine.h"'
expect 1 "scene includes the loop" "platform/scene/scene.cpp:1"
rm "$tree/platform/scene/scene.cpp"

write platform/audio/wav.h '#include "platform/physics/bounds.h"'
expect 1 "a folder beside it" "beside it"
rm "$tree/platform/audio/wav.h"

write platform/gadget/thing.h '#include "platform/base/math.h"'
expect 1 "a folder with no layer" "has no layer"
echo "check_layers_test: ok"
