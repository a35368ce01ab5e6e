#!/usr/bin/env bash
# Prints the table of docs/architecture.md: each scene file, the scripts it names (directly or
# through the prefabs it includes, however deep), and the files that define them (found by
# their kName). With --check, compares it with the table in docs/architecture.md instead and
# exits 1 naming the rows that differ, so a stale table fails CI.
# Usage: tools/scene_scripts.sh [--check] [repository root]
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
cd "${1:-$(dirname "$0")/..}"

names_of() {  # names_of KEY FILE: the values of "KEY": "..." in FILE
  grep -o "\"$1\": *\"[A-Za-z0-9_]*\"" "$2" | sed -E 's/.*"([A-Za-z0-9_]+)"$/\1/' || true
}

scripts_of() {  # the scripts of a scene or prefab file and of the prefabs it includes
  names_of script "$1"
  for prefab in $(names_of prefab "$1" | sort -u); do
    [ -f "scenes/prefabs/$prefab.json" ] && scripts_of "scenes/prefabs/$prefab.json"
  done
}

files_of() {  # the header that declares the script's kName, and its .cpp
  local header
  header=$(grep -rl --include='*.h' "kName = \"$1\"" game platform | head -1 || true)
  if [ -z "$header" ]; then
    echo "(not found)"
  elif [ -f "${header%.h}.cpp" ]; then
    echo "\`$header\`, \`${header%.h}.cpp\`"
  else
    echo "\`$header\`"
  fi
}

table() {
  echo "| Scene | Script | Files |"
  echo "|---|---|---|"
  for scene in scenes/*.json; do
    local name script
    name=$(basename "$scene" .json)
    for script in $(scripts_of "$scene" | sort -u); do
      echo "| $name | \`$script\` | $(files_of "$script") |"
      name=""
    done
  done
}

if [ "$check" -eq 0 ]; then
  table
  exit 0
fi
# The documented table: from its heading row to the first line that is not a row.
documented=$(awk '/^\| Scene \| Script \| Files \|$/ {on = 1} on && !/^\|/ {exit} on' docs/architecture.md)
if ! difference=$(diff <(echo "$documented") <(table)); then
  echo "docs/architecture.md: the scene -> scripts -> files table is stale ('<' documented, '>' now);" >&2
  echo "print it again with tools/scene_scripts.sh and paste it in:" >&2
  echo "$difference" >&2
  exit 1
fi
echo "scene table check passed: docs/architecture.md matches the scene files"
