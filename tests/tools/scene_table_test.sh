#!/usr/bin/env bash
# The scene table check passes when docs/architecture.md lists each scene's scripts and files
# as they are, and fails naming the row when a scene gains a script the table lacks or the
# table names a file that moved. Usage: scene_table_test.sh TABLE_SCRIPT
set -euo pipefail
script="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scenes/prefabs" "$tree/game/ride" "$tree/platform" "$tree/docs"
echo '{"objects": [{"script": "Rider"}, {"prefab": "Sign"}]}' > "$tree/scenes/Ride.json"
echo '{"objects": [{"script": "Sign"}]}' > "$tree/scenes/prefabs/Sign.json"
echo 'static constexpr std::string_view kName = "Rider";' > "$tree/game/ride/rider.h"
touch "$tree/game/ride/rider.cpp"
echo 'static constexpr std::string_view kName = "Sign";' > "$tree/game/ride/sign.h"
cat > "$tree/docs/architecture.md" <<'DOC'
# Architecture

| Scene | Script | Files |
|---|---|---|
| Ride | `Rider` | `game/ride/rider.h`, `game/ride/rider.cpp` |
|  | `Sign` | `game/ride/sign.h` |

After the table.
DOC

expect() {  # expect CODE WHAT [TEXT]
  local code=0 out
  out=$(bash "$script" --check "$tree" 2>&1) || code=$?
  if [ "$code" -ne "$1" ]; then
    echo "expected exit $1 ($2), got $code: $out" >&2
    exit 1
  fi
  if [ -n "${3:-}" ] && ! grep -q "$3" <<<"$out"; then
    echo "expected the message to name $3 ($2): $out" >&2
    exit 1
  fi
}

expect 0 "table as the files are"
echo '{"objects": [{"script": "Rider"}, {"script": "Horn"}, {"prefab": "Sign"}]}' > "$tree/scenes/Ride.json"
echo 'static constexpr std::string_view kName = "Horn";' > "$tree/game/ride/horn.h"
expect 1 "a script the table lacks" "Horn"
echo '{"objects": [{"script": "Rider"}, {"prefab": "Sign"}]}' > "$tree/scenes/Ride.json"
expect 0 "back as documented"
mkdir -p "$tree/game/signs" && mv "$tree/game/ride/sign.h" "$tree/game/signs/sign.h"
expect 1 "a header that moved" "game/signs/sign.h"
echo "scene table check test passed"
