#pragma once
// The windows' words for a failed query: one Chinese line made from the
// failure's kind and facts, for the list window's 失败原因 and anything else
// a window tells about a failure. It names no command-line option. A
// failure read back from the watch list has only its kind and the service's
// words; its line says what those tell.

#include <string>

#include "query/query_failure.h"

// UTF-8.
std::string Window_DescribeFailure(const QueryFailure& failure);
