#pragma once
// The --json output: one document per query run, in UTF-8, made from the
// query's result. "methods" holds what each method's frame shows; "entries"
// the trace's entries as the facts hold them, whatever source answered;
// "source" the source that answered (or was asked last) and "attempts" each
// one that failed, with its reason.

#include <string>

#include "query/query_result.h"

// One line: the document and a line feed.
std::string Cli_JsonDocument(const QueryResult& result);
