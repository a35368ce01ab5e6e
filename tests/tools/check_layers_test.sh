#!/usr/bin/env bash
# The layer check passes a tree whose includes keep the rules, and fails, naming the include, on
# each kind of break planted in it. Usage: check_layers_test.sh CHECK_SCRIPT [CASE]
# (CASE: one of the case_ functions below without its prefix; all of them when left out)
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
expect() {  # expect CODE WHAT [TEXT THE MESSAGE NAMES]
  local code=0 out
  out=$(bash "$check" "$tree" 2>&1) || code=$?
  if [ "$code" -ne "$1" ]; then
    echo "expected exit $1 ($2), got $code: $out" >&2
    exit 1
  fi
  if [ "$1" -ne 0 ] && ! grep -qF "$3" <<<"$out"; then
    echo "expected the message to name $3 ($2): $out" >&2
    exit 1
  fi
}
# plant FILE LINE WHAT MESSAGE: the break in FILE fails the check, and the tree passes again
# once FILE is gone.
plant() {
  write "$1" "$2"
  expect 1 "$3" "$4"
  rm "$tree/$1"
  expect 0 "every include keeps the rules once $1 is gone"
}

write platform/base/math.h '#pragma once'
write platform/scene/scene.h '#include "platform/base/math.h"' '#include <vector>'
write platform/scene/camera.cpp '#include "scene.h"' '#include "../base/math.h"'
write platform/loop/engine.h '#  include "platform/scene/scene.h"'
write platform/loop/world.h '#include "platform/base/math.h"'
write platform/render/sdl_renderer.h '#include <SDL.h>' '#include "platform/scene/scene.h"'
write platform/physics/box2d_world.cpp '#include <box2d/box2d.h>'
write platform/services/web_storage.cpp '#include <emscripten.h>'
write game/state/game_manager.h '#include "platform/loop/world.h"'
write game/flow/shell/screen_fader.h '#include "game/state/game_manager.h"'
write game/flow/loading/loading_scene.h '#include "game/flow/shell/screen_fader.h"'
write game/flow/menu/main_scriot_main_menu.h '#include "game/flow/loading/loading_scene.h"'
write game/flow/selection/selection_script.cpp '#include "game/flow/menu/main_scriot_main_menu.h"'
write game/track/track.cpp '#include "game/flow/loading/loading_scene.h"' '#include "game/track/other.h"'
write app/desktop_main.cpp '#include "platform/loop/engine.h"' '#include <SDL.h>'
write tools/plain_window.cpp '#include <SDL.h>' '#include "platform/loop/world.h"'
write tests/engine/engine_test.cpp '#include "platform/loop/engine.h"' '#include "../../platform/base/math.h"'
expect 0 "every include keeps the rules"


# One case per rule; each plants its break in the tree that passes.
case_engine_header() {
  plant game/flow/menu/menu.cpp '#include "platform/loop/engine.h"' \
    "a script includes the engine's class" "use platform/loop/world.h"
  plant tools/scene_mutate.cpp '#include "platform/loop/engine.h"' \
    "a tool includes the engine's class" "tools/scene_mutate.cpp:1: tools includes platform/loop/engine.h"
}
case_layer_order() {
  plant platform/scene/scene.cpp '#include "platform/loop/engine.h"' \
    "the scene includes the loop" "platform/scene/scene.cpp:1"
  plant platform/audio/wav.h '#include "platform/physics/bounds.h"' \
    "a folder beside it" "beside it"
  plant platform/gadget/thing.h '#include "platform/base/math.h"' \
    "a folder with no layer" "has no layer"
}
case_relative_include() {
  plant platform/scene/scene_build.cpp '#include "../loop/engine.h"' \
    "a relative include up a layer" "platform/scene includes platform/loop/engine.h"
  plant platform/tween/tween.cpp '#include "./../loop/./world.h"' \
    "a relative include beside it" "platform/tween includes platform/loop/world.h"
}
case_test_folders() {
  plant platform/tween/tween.cpp '#include "tests/support/engine_fixture.h"' \
    "the product includes a test's file" "product code never includes tests/"
  local folder
  for folder in bench tools fuzz; do
    plant game/ride/ride.cpp "#include \"$folder/x.h\"" \
      "the product includes a file of $folder/" "product code never includes $folder/"
  done
  plant app/desktop_main2.cpp '#include "../tests/support/engine_fixture.h"' \
    "a program reaches a test's file by a relative path" "product code never includes tests/"
}
case_outside_headers() {
  plant platform/scene/camera_shake.cpp '#include <SDL.h>' \
    "SDL outside its backend" "SDL headers belong in the sdl_* backend files"
  plant platform/physics/bounds.cpp '#include <box2d/box2d.h>' \
    "Box2D outside its backend" "Box2D headers belong in the box2d_* backend files"
  plant platform/render/sdl_web.cpp '#include <emscripten/html5.h>' \
    "emscripten in an SDL backend" "emscripten headers belong in the web_* backend files"
  plant game/track/track_sound.cpp '#include <SDL_mixer.h>' \
    "SDL in a script" "SDL headers belong"
}
case_cross_screen() {
  plant game/ride/ride.cpp '#include "game/track/track.cpp"' \
    "a screen includes another screen's file" "game/ride includes game/track/track.cpp from another screen"
  plant game/state/progress.cpp '#include "game/flow/menu/main_scriot_main_menu.h"' \
    "the banner flag only for the screens that show it" "game/state includes game/flow/menu/main_scriot_main_menu.h"
}

cases=(engine_header layer_order relative_include test_folders outside_headers cross_screen)
[ $# -ge 2 ] && cases=("$2")
for c in "${cases[@]}"; do "case_$c"; done
echo "check_layers_test: ok (${cases[*]})"
