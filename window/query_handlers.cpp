#include "window/query_handlers.h"

#include "query/query_procedure.h"
#include "query/report_clock.h"
#include "query/report_render.h"
#include "query/report_texts.h"
#include "text/code_page.h"
#include "text/date_time.h"
#include "window/control_names.h"
#include "window/number_memory.h"
#include "window/query_listener.h"
#include "window/window_query_source.h"
#include "window/window_runtime.h"
#include "window/window_settings.h"

namespace {

// A query whose sources cannot be asked sends nothing and writes the error
// text, as a query that got no answer does.
QueryResult Unsent(QueryKind kind, std::string number) {
  QueryResult result;
  result.kind = kind;
  result.number = std::move(number);
  return result;
}

QueryResult WriteReport(QueryKind kind) {
  Window_TellQueryStarted(kind);
  if (kind == QueryKind::Button) Ui_SetText(ReportBox, Text());
  // The courier and digits remembered for the number in the box as the query starts.
  const std::string number = Code_GbkToUtf8(Ui_GetText(NumberBox));
  WindowQueryOptions chosen = Window_QueryOptionsFor(number);
  WindowQueryEnd end;
  if (chosen.trouble) {
    end.result = Unsent(kind, number);
    end.trouble = std::move(chosen.trouble);
  } else {
    end.result = Query_Perform(kind, chosen.options, Query_WindowSource());
    Window_RememberCandidates(end.result.number, end.result.candidates);
  }
  for (const Text& piece : Report_Pieces(end.result)) Ui_AppendText(ReportBox, piece);
  Window_TellQueryEnded(end);
  return std::move(end.result);
}

}  // namespace

void Query_Run() { WriteReport(QueryKind::Button); }

void Query_RunTimed() { WriteReport(QueryKind::Timed); }

QueryResult Query_RunTimedReporting() { return WriteReport(QueryKind::Timed); }

void Query_OnTimedSwitchClick() {
  // The interval is read only here: editing it later changes nothing until
  // the switch is clicked off and on again.
  if (Ui_GetChecked(TimedSwitch) == CheckState::Checked) {
    Ui_SetTimerPeriod(TimedQueryTimer, Text_ToInt(Ui_GetText(IntervalBox)));
  }
  if (Ui_GetChecked(TimedSwitch) != CheckState::Checked) Ui_SetTimerPeriod(TimedQueryTimer, 0);
}

void Query_OnClockTick() {
  Ui_SetText(ClockLine, Report_ClockPrefix() + Time_ToText(Query_CurrentTime()));
}
