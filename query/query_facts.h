#pragma once
// Small readings of a query's facts that several front ends share.

#include <vector>

#include "query/query_result.h"

// The entries' times and descriptions, newest first as the facts hold them;
// a member an entry lacks reads as empty.
std::vector<EntryText> Query_EntryTexts(const QueryResult& result);
