#!/usr/bin/env bash
# The manual pages as built: man reads them without a warning (as lintian
# asks it to), and parcora-query(1) describes every option and watch command
# that the program's own --help names.
#   manuals_test.sh MANUAL-DIR PARCORA-QUERY
set -uo pipefail

manuals=$1
program=$2
failures=0

for page in "$manuals"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    printf 'FAIL man warns about %s:\n%s\n' "$page" "$warnings"
    failures=$((failures + 1))
  fi
done

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manuals/parcora-query.1" 2>/dev/null)
help=$("$program" --help; "$program" watch --help)
mapfile -t options < <(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
mapfile -t commands < <(grep -oE 'parcora-query watch [a-z-]+' <<<"$help" | sort -u)
if ((${#options[@]} < 10 || ${#commands[@]} < 5)); then
  echo "FAIL read only ${#options[@]} options and ${#commands[@]} watch commands from --help"
  failures=$((failures + 1))
fi
for named in "${options[@]}" "${commands[@]}"; do
  if ! grep -qE -- "(^|[^a-z-])$named([^a-z-]|\$)" <<<"$text"; then
    echo "FAIL parcora-query(1) does not describe $named"
    failures=$((failures + 1))
  fi
done

((failures == 0)) && echo "the manual pages read cleanly and describe every option"
exit $((failures != 0))
