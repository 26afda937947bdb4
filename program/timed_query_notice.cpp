#include "program/timed_query_notice.h"

#include <exception>
#include <filesystem>

#include "program/watch_list_path.h"
#include "query/query.h"
#include "query/timed_entry_memory.h"
#include "ui/window_runtime.h"
#include "watch/watch_store.h"

namespace {

TimedEntryMemory& Memory() {
  static TimedEntryMemory memory;
  return memory;
}

}  // namespace

Text Program_WatchedName(const Text& number) {
  const std::string& path = Program_WatchListPath();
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

void Program_OnTimedQueryTick() {
  const QueryResult result = Query_RunTimedReporting();
  const std::optional<ShownEntry> newest = Query_NewestEntry(Memory().NewEntries(result));
  if (!newest) return;
  Text title = Program_WatchedName(result.number);
  if (title.empty()) title = result.number;
  Ui_Notify(title, newest->time + "  " + newest->context);
}

void Program_ForgetTimedRuns() { Memory() = TimedEntryMemory(); }
