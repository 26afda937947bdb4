#!/usr/bin/env bash
# Checks that the core's folders include only folders at their own level or
# below: text <- web, regex <- ui <- query, update <- program, and
# text <- watch <- program, and text, regex <- couriers. The Qt layer
# (ui/qt) stands on the seam; the programs in app/ may use everything.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [text]="text"
  [web]="text web"
  [regex]="text regex"
  [ui]="text web regex ui"
  [query]="text web regex ui query"
  [update]="text web regex ui update"
  [program]="text web regex ui query update watch program"
  [watch]="text watch"
  [notify]="text notify"
  [couriers]="text regex couriers"
)

status=0
for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [[ -e "$file" ]] || continue
    while IFS= read -r included; do
      area=${included%%/*}
      if [[ " ${allowed[$folder]} " != *" $area "* ]]; then
        echo "$file includes $included, from a folder above $folder/"
        status=1
      fi
    done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
  done
done
[[ $status -eq 0 ]] && echo "every include points down or sideways"
exit $status
