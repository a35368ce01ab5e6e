#!/usr/bin/env bash
# Checks that every #include runs down the layer order of docs/architecture.md: a folder may
# include its own files and those of folders in lower layers, never a folder beside it or above
# it. Prints each include that breaks the order and exits 1 if there is any.
# Usage: tools/check_layers.sh [repository root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Layer of each folder, lowest first. Keep in step with docs/architecture.md.
layer_of() {
  case "$1" in
    platform/base | platform/log) echo 0 ;;
    platform/scene) echo 1 ;;
    platform/input | platform/tween) echo 2 ;;
    platform/loop) echo 3 ;;
    platform/audio | platform/physics) echo 4 ;;
    platform/render) echo 5 ;;
    platform/pointer | platform/services) echo 6 ;;
    platform/host) echo 7 ;;
    game) echo 8 ;;
    app) echo 9 ;;
    *) echo "" ;;
  esac
}

# The folder a path belongs to: platform/<module>, or game, or app.
folder_of() {
  case "$1" in
    platform/*/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
    game/* | app/*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
unknown=0
folders=()
for d in platform game app; do [ -d "$d" ] && folders+=("$d"); done
while IFS= read -r file; do
  from=$(folder_of "$file")
  from_layer=$(layer_of "$from")
  if [ -z "$from_layer" ]; then
    echo "$file: folder $from has no layer in tools/check_layers.sh" >&2
    unknown=1
    continue
  fi
  while IFS=: read -r line target; do
    if [ "$target" = "platform/loop/engine.h" ]; then
      case "$from" in
        platform/loop | platform/pointer | platform/host | app) ;;
        *)
          echo "$file:$line: $from includes platform/loop/engine.h; only the engine's drivers do (use platform/loop/world.h)" >&2
          bad=1
          ;;
      esac
    fi
    to=$(folder_of "$target")
    [ -z "$to" ] && continue
    [ "$to" = "$from" ] && continue
    to_layer=$(layer_of "$to")
    if [ -z "$to_layer" ]; then
      echo "$file:$line: includes $target, in folder $to that has no layer" >&2
      bad=1
    elif [ "$to_layer" -ge "$from_layer" ]; then
      if [ "$to_layer" -eq "$from_layer" ]; then why="beside it"; else why="above it"; fi
      echo "$file:$line: $from includes $target ($to is $why in the layer order)" >&2
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$bad" -ne 0 ] || [ "$unknown" -ne 0 ]; then
  echo "layer check failed: see docs/architecture.md for the order" >&2
  exit 1
fi
echo "layer check passed: every include runs down the layer order"
