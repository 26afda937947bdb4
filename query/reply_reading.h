#pragma once
// Reads the service's two JSON replies by member name, so the order in which
// the service writes its members does not matter. A reply that is not the
// JSON expected gives no facts rather than an error.

#include <vector>

#include "query/query_result.h"

// The "auto" list of a company-detection reply (UTF-8, as fetched).
std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply);
// The members of a trace reply in code page 936, as the query keeps it.
TraceReplyFacts Reply_ReadTrace(std::string_view replyText);
