#include "window/window_query_source.h"

#include "text/code_page.h"
#include "window/control_names.h"
#include "window/track_regex.h"
#include "window/window_runtime.h"

QuerySource Query_WindowSource() {
  Query_CreateTrackRegex();
  return {[] { return Ui_GetText(NumberBox); },
          [] { return Code_GbkToUtf8(Ui_GetText(NumberBox)); },
          [](QueryMethod method) {
            return Ui_GetChecked(method == QueryMethod::One ? MethodOneBox : MethodTwoBox) ==
                   CheckState::Checked;
          },
          Ui_Exchange, TrackRegex.get()};
}
