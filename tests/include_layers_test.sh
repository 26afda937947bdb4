#!/usr/bin/env bash
# Checks the layers of the source tree, as README's Layout shows them:
#  - every folder that holds sources has a layer in the table below, and
#    includes only the folders its row names (tests/, bench/, fuzz/ and
#    docs/ may include anything and are not checked);
#  - no two folders reach each other through their includes, however long
#    the way round (a cycle among the top-level folders);
#  - the core (everything but window/ and app/) includes no Qt header, and
#    only window/qt and app/window include one;
#  - the folders and headers that hold UTF-8 only use no Text, which is code
#    page 936 (see text/text_primitives.h).
#
# Usage: include_layers_test.sh [ROOT]   (default: the repository)
# Exits 0 and says so when the tree keeps every rule; otherwise prints one
# line per fault and exits 1.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# A layer may include its own folder and the folders named here.
core="text web regex couriers query config watch notify update"
declare -A allowed=(
  [text]=""
  [web]="text"
  [regex]="text"
  [couriers]="text regex"
  [query]="text web regex couriers"
  [config]="text query"
  [watch]="text query config couriers"
  [notify]="text"
  [update]="text web"
  [window]="$core"
  [window/qt]="$core window"
  [app/cli]="$core"
  [app/window]="$core window window/qt"
)
# Free to include anything, and never included by a layer.
exempt="tests bench fuzz docs scripts build"
# The layers whose folders are layers of their own below them.
nested="window/qt app/cli app/window"
# Where Qt may be included.
qt_layers="window/qt app/window"
# UTF-8 only: no Text here.
utf8_only_folders="watch notify couriers config"
utf8_only_headers="query/query_result.h query/query_failure.h query/query_options.h query/source_settings.h"

status=0
fault() {
  echo "$1"
  status=1
}

# The layer a path (of a file, or of an include) belongs to.
layer_of() {
  local path=$1 nest
  for nest in $nested; do
    if [[ $path == "$nest"/* ]]; then
      echo "$nest"
      return
    fi
  done
  echo "${path%%/*}"
}

is_in() {
  [[ " $2 " == *" $1 "* ]]
}

mapfile -t sources < <(find . -path ./.git -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
                       sed 's|^\./||' | sort)

edges=""
for file in "${sources[@]}"; do
  top=${file%%/*}
  [[ $file == */* ]] || continue
  is_in "$top" "$exempt" && continue
  [[ $top == build* ]] && continue
  layer=$(layer_of "$file")
  if [[ ! -v allowed[$layer] ]]; then
    fault "$file: the folder $layer/ has no layer; give it a row in tests/include_layers_test.sh"
    continue
  fi

  while IFS= read -r included; do
    target=$(layer_of "$included")
    [[ $target == "$layer" ]] && continue
    # An include that names no folder of the tree is the folder's own file.
    [[ -d ${included%%/*} ]] || continue
    if ! is_in "$target" "${allowed[$layer]}"; then
      fault "$file includes $included: $layer/ may include ${allowed[$layer]:+only }${allowed[$layer]:-no other folder}"
    fi
    included_top=${included%%/*}
    [[ $included_top == "$top" ]] || edges+="$top $included_top"$'\n'
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")

  if ! is_in "$layer" "$qt_layers" &&
     grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*(/[^>]*)?>' "$file"; then
    fault "$file includes a Qt header: only ${qt_layers// / and } may"
  fi

  if is_in "$top" "$utf8_only_folders" || is_in "$file" "$utf8_only_headers"; then
    # Text as a type: not a member named Text, not inside a comment.
    if sed 's|//.*$||' "$file" | grep -Eq '(^|[^.>:A-Za-z0-9_])Text([^A-Za-z0-9_(]|$)'; then
      fault "$file uses Text (code page 936) where every string is UTF-8"
    fi
  fi
done

# A cycle among the top-level folders, whatever the table says.
if [[ -n $edges ]]; then
  # tsort names the folders of a loop on the lines after its complaint.
  if ! loop=$(printf '%s' "$edges" | sort -u | tsort 2>&1 >/dev/null); then
    folders=$(printf '%s\n' "$loop" | sed -n '2,$s/^tsort: //p' | tr '\n' ' ')
    fault "the folders include each other in a cycle: ${folders% }"
  fi
fi

[[ $status -eq 0 ]] && echo "every folder keeps its layer: no cycle, no Qt in the core, no Text in UTF-8 code"
exit $status
