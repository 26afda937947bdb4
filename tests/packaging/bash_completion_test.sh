#!/usr/bin/env bash
# Drives parcora-query's bash completion as bash does on Tab: COMP_WORDS and
# COMP_CWORD set, the completion function called, COMPREPLY read. The
# program is the real built parcora-query, the watch lists real files.
#   bash_completion_test.sh COMPLETION-FILE PARCORA-QUERY
set -uo pipefail

completion=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The default watch list lives under XDG_DATA_HOME; a second one is chosen
# with --db.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data
mkdir -p "$HOME"
"$program" watch add YT1001 >/dev/null
"$program" watch add 'SF 77' --name 书 >/dev/null
"$program" watch add --db "$scratch/other.sqlite3" JD2002 >/dev/null

# shellcheck source=/dev/null
source "$completion"

failures=0
spoken=$scratch/stderr

# check NAME EXPECTED WORD...: completing the last WORD offers exactly the
# words of EXPECTED (one per line, any order).
check() {
  local name=$1 expected=$2
  shift 2
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _parcora_query 2>>"$spoken"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
  expected=$(printf '%s\n' "$expected" | sed '/^$/d' | sort)
  if [[ $got != "$expected" ]]; then
    printf 'FAIL %s\n  words:    %s\n  expected: %s\n  got:      %s\n' "$name" "$*" \
      "$(echo $expected)" "$(echo $got)"
    failures=$((failures + 1))
  fi
}

nl=$'\n'
check "first word: the commands" "watch${nl}couriers" ""
check "options of a query" \
  "--backend$nl--company$nl--count$nl--encoding$nl--every$nl--help$nl--json$nl--method$nl--phone$nl--service$nl--source" "--"
check "an option by its start" "--encoding$nl--every" "--e"
check "values of --backend" "web${nl}official" --backend ""
check "values of --method" "1${nl}2${nl}both${nl}none" --json --method ""
check "values of --encoding after =" "utf-8${nl}gbk" --encoding = ""
check "a value by its start after =" "gbk" --encoding = g
check "no values for a free value" "" --every ""
check "no options after --" "" -- --
check "the watch commands" "add${nl}list${nl}remove${nl}history${nl}check${nl}export${nl}import" watch ""
check "options of watch add" "--company$nl--db$nl--from-text$nl--help$nl--name$nl--phone" watch add YT1 --
check "options of watch check" "--backend$nl--db$nl--help$nl--json$nl--notify$nl--service$nl--source" watch check --
check "values of watch check --backend" "web${nl}official" watch check --backend ""
check "sources of watch check" "kuaidi100${nl}kdniao${nl}kuaidi100-official" watch check --source ""
check "the sources not yet named" "kuaidi100,kdniao${nl}kuaidi100,kuaidi100-official" watch check --source kuaidi100,
check "numbers on the default watch list" "YT1001${nl}SF\\ 77" watch remove ""
check "numbers by their start" "YT1001" watch history Y
check "numbers on the list --db names" "JD2002" watch history --db "$scratch/other.sqlite3" ""
check "numbers on the list --db= names" "JD2002" watch remove --db = "$scratch/other.sqlite3" ""
check "no numbers for watch add" "" watch add ""
check "--db completes file names" "$scratch/other.sqlite3" watch list --db "$scratch/oth"
check "options of watch export" "--db$nl--format$nl--help" watch export --
check "options of watch import" "--db$nl--help" watch import --
check "values of --format" "json${nl}csv" watch export --format ""
check "values of --format after =" "csv" watch export --format = c
check "watch export completes its FILE" "$scratch/other.sqlite3" watch export "$scratch/oth"
check "watch import completes its FILE" "$scratch/other.sqlite3" watch import --db "$scratch/other.sqlite3" "$scratch/oth"
check "a missing --db list offers nothing" "" watch remove --db "$scratch/absent.sqlite3" ""
check "couriers by code, name or alias" "shunfeng${nl}shunfengkuaiyun" --company shun
check "couriers in Chinese" "顺丰速运${nl}顺丰${nl}顺丰快递${nl}顺丰速递${nl}顺丰快运${nl}顺丰重货" --company 顺
check "a courier alias with a space is quoted" "SF\\ Express${nl}SF\\ Freight" --company "SF "
check "sources, first name" "kuaidi100${nl}kdniao${nl}kuaidi100-official" --source ""
check "sources after a comma, none twice" "kuaidi100,kdniao${nl}kuaidi100,kuaidi100-official" \
  --source kuaidi100,
check "options of couriers" "--help${nl}--json${nl}--names" couriers --

# Under a Chinese locale --help speaks Chinese; the completion reads the
# program's English usage all the same.
(
  export LANG=zh_CN.UTF-8
  unset LC_ALL LC_MESSAGES LANGUAGE
  check "the watch commands, in Chinese" "add${nl}list${nl}remove${nl}history${nl}check${nl}export${nl}import" watch ""
  check "options of a query, in Chinese" \
    "--backend$nl--company$nl--count$nl--encoding$nl--every$nl--help$nl--json$nl--method$nl--phone$nl--service$nl--source" "--"
  check "options of watch check, in Chinese" \
    "--backend$nl--db$nl--help$nl--json$nl--notify$nl--service$nl--source" watch check --
  check "options of couriers, in Chinese" "--help${nl}--json${nl}--names" couriers --
  exit $((failures != 0))
) || failures=$((failures + 1))

# A watch list that is not there stays not there, even where its folder is.
mkdir -p "$scratch/empty/parcora"
XDG_DATA_HOME=$scratch/empty check "no default list offers nothing" "" watch remove ""
for absent in "$scratch/empty/parcora/watch.sqlite3" "$scratch/absent.sqlite3"; do
  if [[ -e $absent ]]; then
    echo "FAIL completing created $absent"
    failures=$((failures + 1))
  fi
done

if [[ -s $spoken ]]; then
  echo "FAIL the completion wrote to standard error:"
  cat "$spoken"
  failures=$((failures + 1))
fi

((failures == 0)) && echo "all completion cases passed"
exit $((failures != 0))
