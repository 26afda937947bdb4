#include "window/timed_entry_memory.h"

#include <algorithm>

#include "query/query_facts.h"
#include "text/code_page.h"

std::vector<EntryText> Query_TraceEntries(const QueryResult& result) {
  if (!result.entries.empty() || result.trace.readable) return Query_EntryTexts(result);
  std::vector<EntryText> entries;
  if (!result.methods.empty()) {
    for (const ShownEntry& shown : result.methods.front().entries) {
      entries.push_back({Code_GbkToUtf8(shown.time), Code_GbkToUtf8(shown.context)});
    }
  }
  return entries;
}

std::vector<EntryText> TimedEntryMemory::NewEntries(const QueryResult& result) {
  if (!result.matched || result.failure) return {};
  std::vector<EntryText> entries = Query_TraceEntries(result);
  std::vector<EntryText> fresh;
  auto known = previous_.find(result.number);
  if (known != previous_.end()) {
    for (const EntryText& entry : entries) {
      const bool seen =
          std::find(known->second.begin(), known->second.end(), entry) != known->second.end();
      if (!seen) fresh.push_back(entry);
    }
  }
  previous_[result.number] = std::move(entries);
  return fresh;
}

std::optional<EntryText> Query_NewestEntry(const std::vector<EntryText>& entries) {
  std::optional<EntryText> newest;
  for (const EntryText& entry : entries) {
    if (!newest || entry.time > newest->time) newest = entry;
  }
  return newest;
}
