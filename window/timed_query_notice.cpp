#include "window/timed_query_notice.h"

#include <exception>
#include <filesystem>

#include "watch/watch_store.h"
#include "window/query_handlers.h"
#include "window/timed_entry_memory.h"
#include "window/window_runtime.h"
#include "window/window_settings.h"

namespace {

TimedEntryMemory& Memory() {
  static TimedEntryMemory memory;
  return memory;
}

}  // namespace

std::string Window_WatchedName(const std::string& number) {
  const std::string& path = Window_Settings().watchListPath;
  std::error_code ignored;
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return {};
  try {
    WatchStore store(path, WatchAccess::Read);
    for (const ParcelSummary& parcel : store.List()) {
      if (parcel.number == number) return parcel.name;
    }
  } catch (const std::exception&) {
    // A list that cannot be read names nothing; the notification still goes.
  }
  return {};
}

void Window_OnTimedQueryTick() {
  const QueryResult result = Query_RunTimedReporting();
  const std::optional<EntryText> newest = Query_NewestEntry(Memory().NewEntries(result));
  if (!newest) return;
  std::string title = Window_WatchedName(result.number);
  if (title.empty()) title = result.number;
  Ui_Notify(title, newest->time + "  " + newest->context);
}

void Window_ForgetTimedRuns() { Memory() = TimedEntryMemory(); }
