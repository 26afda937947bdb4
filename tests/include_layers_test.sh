#!/usr/bin/env bash
# Checks that the core's folders include only folders at their own level or
# below: text <- web, regex <- query <- watch <- window, and text <- notify,
# update. The Qt layer (window/qt) stands on the seam; the programs in app/
# may use everything.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [text]="text"
  [web]="text web"
  [regex]="text regex"
  [query]="text web regex query"
  [watch]="text web regex query watch"
  [notify]="text notify"
  [update]="text update"
  [window]="text web regex query watch notify update window"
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
