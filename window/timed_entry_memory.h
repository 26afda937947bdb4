#pragma once
// What a timed query found that the timed query before it did not: the
// window announces only entries that have appeared since the previous timed
// run of the same number, so a timer left running says something only when
// the parcel has moved on.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "query/query_result.h"

// The trace entries of a run as the facts hold them, or, when the reply was
// not the service's JSON, what method one showed.
std::vector<EntryText> Query_TraceEntries(const QueryResult& result);

class TimedEntryMemory {
 public:
  // The entries of this run that the previous remembered run of the same
  // number did not have, in the reply's order, and remembers this run. A
  // number's first run only remembers (there is nothing to compare it
  // with), and a run whose reply did not match changes nothing, so a
  // failure in between does not make old entries look new.
  std::vector<EntryText> NewEntries(const QueryResult& result);

 private:
  std::map<std::string, std::vector<EntryText>> previous_;
};

// The newest of some entries: the greatest time (the service writes
// "YYYY-MM-DD hh:mm:ss", which sorts as text), the first listed on a tie.
std::optional<EntryText> Query_NewestEntry(const std::vector<EntryText>& entries);
