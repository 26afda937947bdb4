#!/usr/bin/env bash
# The layer check (include_layers_test.sh) on small trees made here: a tree
# that keeps every rule passes, and each kind of fault fails with its own
# line. The real tree passes too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/include_layers_test.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/parcora-layers-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME [FILE CONTENT]...: a fresh tree holding the layered files below,
# and the files given.
tree() {
  local name=$1
  shift
  rm -rf "${work:?}/$name"
  set -- \
    text/text_primitives.h 'using Text = std::string;' \
    query/query_result.h '#include "text/text_primitives.h"' \
    watch/watch_store.cpp $'#include "query/query_result.h"\nstd::string name = rows->Text(0);  // a member called Text' \
    window/window_runtime.h $'#include "query/query_result.h"\nText Ui_GetText();' \
    window/qt/qt_runtime.cpp $'#include <QWidget>\n#include "window/window_runtime.h"' \
    app/cli/main.cpp $'#include "watch_output.h"\n#include "watch/watch_store.h"' \
    app/window/main.cpp '#include "window/qt/qt_runtime.h"' \
    tests/anything_test.cpp $'#include <QTest>\n#include "window/qt/qt_runtime.h"' \
    "$@"
  while (($#)); do
    mkdir -p "$(dirname "$work/$name/$1")"
    printf '%s\n' "$2" >"$work/$name/$1"
    shift 2
  done
}

# expect NAME pass|fail SAYING: the check on the tree NAME gives that verdict
# and its output holds SAYING.
expect() {
  local name=$1 verdict=$2 saying=$3 output got
  if output=$("$check" "$work/$name" 2>&1); then got=pass; else got=fail; fi
  if [[ $got != "$verdict" || $output != *"$saying"* ]]; then
    echo "FAILED $name: expected $verdict saying \"$saying\", got $got:"
    echo "$output"
    failures=1
  else
    echo "ok $name"
  fi
}

tree layered
expect layered pass "every folder keeps its layer"

tree core-includes-window query/query_procedure.cpp '#include "window/window_runtime.h"'
expect core-includes-window fail "query/query_procedure.cpp includes window/window_runtime.h"

tree command-line-includes-window app/cli/query_session.cpp '#include "window/window_runtime.h"'
expect command-line-includes-window fail "app/cli/query_session.cpp includes window/window_runtime.h"

tree cycle text/text_between.h '#include "web/url.h"' web/url.h '#include "text/text_primitives.h"'
expect cycle fail "cycle"

tree qt-in-the-core watch/watch_window.cpp '#include <QTableWidget>'
expect qt-in-the-core fail "watch/watch_window.cpp includes a Qt header"

tree text-in-utf8-code notify/desktop_notifier.h 'void Show(const Text& title);'
expect text-in-utf8-code fail "notify/desktop_notifier.h uses Text"

tree text-in-the-facts query/query_result.h $'#include "text/text_primitives.h"\nstruct R { Text number; };'
expect text-in-the-facts fail "query/query_result.h uses Text"

tree folder-without-layer gadgets/gadget.h '#include "text/text_primitives.h"'
expect folder-without-layer fail "the folder gadgets/ has no layer"

if output=$("$check" "$here/.." 2>&1); then
  echo "ok the real tree"
else
  echo "FAILED the real tree:"
  echo "$output"
  failures=1
fi

exit $failures
