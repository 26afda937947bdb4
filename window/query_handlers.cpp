#include "window/query_handlers.h"

#include "query/query_procedure.h"
#include "query/report_clock.h"
#include "query/report_render.h"
#include "query/report_texts.h"
#include "text/date_time.h"
#include "window/control_names.h"
#include "window/window_query_source.h"
#include "window/window_runtime.h"
#include "window/window_settings.h"

namespace {

QueryResult WriteReport(QueryKind kind) {
  if (kind == QueryKind::Button) Ui_SetText(ReportBox, Text());
  QueryResult result = Query_Perform(kind, Window_Settings().query, Query_WindowSource());
  for (const Text& piece : Report_Pieces(result)) Ui_AppendText(ReportBox, piece);
  return result;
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
