#include "query/query_source.h"

#include "ui/control_names.h"

namespace {
FetchedPage ExchangeHere(const WebRequest& request) {
  FetchedPage page;
  page.body = Web_Access(request, &page.outcome);
  return page;
}
}  // namespace

QuerySource Query_WindowSource() {
  return {[] { return Ui_GetText(NumberBox); },
          [](QueryMethod method) {
            return Ui_GetChecked(method == QueryMethod::One ? MethodOneBox : MethodTwoBox) ==
                   CheckState::Checked;
          },
          Ui_Exchange, true};
}

QuerySource Query_FixedSource(Text number, bool methodOne, bool methodTwo) {
  return {[number = std::move(number)] { return number; },
          [methodOne, methodTwo](QueryMethod method) {
            return method == QueryMethod::One ? methodOne : methodTwo;
          },
          ExchangeHere, false};
}
