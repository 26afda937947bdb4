#pragma once
// The command line's words for a failed query: one line made from the
// failure's kind and facts, in the user's language (Phrasing::Local) or, for
// what scripts read, in English. A failure read back from the watch list has
// only its kind and the service's words; its line says what those tell.

#include <string>
#include <string_view>

#include "messages.h"
#include "query/query_failure.h"

// `number` is the number the query was for (empty: none was given).
std::string Cli_DescribeFailure(const QueryFailure& failure, std::string_view number,
                                Phrasing phrasing = Phrasing::Local);

// What the network did, e.g. "could not resolve host example.com"; empty for
// WebFailure::None.
std::string Cli_DescribeWebFailure(WebFailure failure, const std::string& host,
                                   Phrasing phrasing = Phrasing::Local);
