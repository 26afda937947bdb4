#!/usr/bin/env bash
# parcora-query's message catalogue: extracts every message of app/cli into
# po/parcora.pot and merges it into each po/LANG.po, where new messages come
# out untranslated for a translator to fill in.
#   scripts/update-catalogue.sh           update po/parcora.pot and po/*.po
#   scripts/update-catalogue.sh --check   change nothing; fail unless the
#                                         catalogues are up to date and whole
# The check (a test of the suite) fails when po/parcora.pot differs from a
# fresh extraction, when a catalogue lacks a translation of a message or has
# a fuzzy one, when msgfmt --check refuses it (a translation whose %s places
# differ from its English, a line break missing at either end), or when a
# translation drops a tab or names an option (--company) its English does not.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8  # the same file order and tool output on every machine

mode=update
if [[ ${1:-} == --check ]]; then
  mode=check
elif (($#)); then
  echo "usage: scripts/update-catalogue.sh [--check]" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every message passes through Cli_Local, Cli_Phrase (its second argument) or
# CLI_MESSAGE (app/cli/messages.h); each is a printf-style format.
sources=(app/cli/*.cpp app/cli/*.h)
xgettext --language=C++ --from-code=UTF-8 --keyword= \
  --keyword=Cli_Local:1 --keyword=Cli_Phrase:2 --keyword=CLI_MESSAGE:1 \
  --flag=Cli_Local:1:c-format --flag=Cli_Phrase:2:c-format --flag=CLI_MESSAGE:1:c-format \
  --add-location=file --add-comments=TRANSLATORS: \
  --package-name=parcora --package-version=1.0 --msgid-bugs-address=maintainers@users.noreply.c-seed-c3e4f07e.example \
  --output="$scratch/parcora.pot" "${sources[@]}"
sed -i 's/^"Content-Type: text\/plain; charset=CHARSET\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' \
  "$scratch/parcora.pot"

# The extraction's date alone is no change.
same_template() {
  [[ -e po/parcora.pot ]] &&
    diff -q -I '^"POT-Creation-Date:' po/parcora.pot "$scratch/parcora.pot" >/dev/null
}

if [[ $mode == update ]]; then
  same_template || cp "$scratch/parcora.pot" po/parcora.pot
  for catalogue in po/*.po; do
    [[ -e $catalogue ]] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file \
      "$catalogue" po/parcora.pot
  done
  for catalogue in po/*.po; do
    [[ -e $catalogue ]] && msgfmt --check --statistics --output-file=/dev/null "$catalogue"
  done
  exit 0
fi

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

same_template || fail "po/parcora.pot is not what app/cli says; run scripts/update-catalogue.sh"
for catalogue in po/*.po; do
  [[ -e $catalogue ]] || continue
  # msgcmp counts an untranslated or fuzzy entry as missing.
  msgcmp "$catalogue" "$scratch/parcora.pot" 2>"$scratch/missing" ||
    fail "$catalogue lacks translations: $(cat "$scratch/missing")"
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$catalogue")
  [[ -z $fuzzy ]] || fail "$catalogue has fuzzy entries:"$'\n'"$fuzzy"
  msgfmt --check --output-file=/dev/null "$catalogue" 2>"$scratch/refused" ||
    fail "msgfmt refuses $catalogue: $(cat "$scratch/refused")"
  # msgexec runs the check once per entry: the English in MSGEXEC_MSGID, the
  # translation on standard input.
  if ! msgexec --input="$catalogue" sh -c '
      translation=$(cat)
      [ -n "$MSGEXEC_MSGID" ] || exit 0
      tabs() { printf "%s" "$1" | tr -cd "\t" | wc -c; }
      if [ "$(tabs "$MSGEXEC_MSGID")" != "$(tabs "$translation")" ]; then
        printf "the tabs differ in: %s\n" "$MSGEXEC_MSGID"; exit 1
      fi
      for option in $(printf "%s" "$MSGEXEC_MSGID" | grep -oE -- "--[a-z][a-z0-9-]*" | sort -u); do
        case $translation in
          *"$option"*) ;;
          *) printf "%s is missing from the translation of: %s\n" "$option" "$MSGEXEC_MSGID"; exit 1 ;;
        esac
      done' >"$scratch/markers" 2>&1; then
    fail "$catalogue: $(cat "$scratch/markers")"
  fi
done

((failures == 0)) && echo "the catalogues hold every message of app/cli, translated"
exit $((failures != 0))
