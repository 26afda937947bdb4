#pragma once
// The --json output: one document per query run, in UTF-8, made from the
// query's result. "methods" holds what each method's frame shows; "entries"
// the trace reply's entries read by member name.

#include <string>

#include "query/query_result.h"

// One line: the document and a line feed.
std::string Cli_JsonDocument(const QueryResult& result);
