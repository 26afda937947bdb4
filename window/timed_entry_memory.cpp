#include "window/timed_entry_memory.h"

#include <algorithm>

namespace {

bool SameEntry(const ShownEntry& a, const ShownEntry& b) {
  return a.time == b.time && a.context == b.context;
}

}  // namespace

std::vector<ShownEntry> Query_TraceEntries(const QueryResult& result) {
  std::vector<ShownEntry> entries;
  if (result.trace.readable) {
    for (const ReplyEntry& entry : result.trace.entries) {
      entries.push_back({entry.time.value_or(Text()), entry.context.value_or(Text())});
    }
  } else if (!result.methods.empty()) {
    entries = result.methods.front().entries;
  }
  return entries;
}

std::vector<ShownEntry> TimedEntryMemory::NewEntries(const QueryResult& result) {
  if (!result.matched) return {};
  std::vector<ShownEntry> entries = Query_TraceEntries(result);
  std::vector<ShownEntry> fresh;
  auto known = previous_.find(result.number);
  if (known != previous_.end()) {
    for (const ShownEntry& entry : entries) {
      bool seen = std::any_of(known->second.begin(), known->second.end(),
                              [&entry](const ShownEntry& old) { return SameEntry(old, entry); });
      if (!seen) fresh.push_back(entry);
    }
  }
  previous_[result.number] = std::move(entries);
  return fresh;
}

std::optional<ShownEntry> Query_NewestEntry(const std::vector<ShownEntry>& entries) {
  std::optional<ShownEntry> newest;
  for (const ShownEntry& entry : entries) {
    if (!newest || entry.time > newest->time) newest = entry;
  }
  return newest;
}
