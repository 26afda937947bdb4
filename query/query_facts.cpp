#include "query/query_facts.h"

std::vector<EntryText> Query_EntryTexts(const QueryResult& result) {
  std::vector<EntryText> entries;
  entries.reserve(result.entries.size());
  for (const ReplyEntry& entry : result.entries) {
    entries.push_back({entry.time.value_or(std::string()), entry.context.value_or(std::string())});
  }
  return entries;
}
