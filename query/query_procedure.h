#pragma once
// The query procedure: reads the number and the method choice from its
// source, asks the sources of traces in order until one answers (the next
// one is asked whenever one fails), and returns what it found as one value.
// It writes nothing; the report is rendered from the value
// (query/report_render.h).

#include "query/query_options.h"
#include "query/query_result.h"
#include "query/query_source.h"

// The number is read before each request and again for the comparison, as
// the user may edit the window's number box while a fetch keeps the window
// responsive. The method choice is read after the replies are in.
QueryResult Query_Perform(QueryKind kind, const QueryOptions& options, const QuerySource& source);
