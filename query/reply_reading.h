#pragma once
// Reads the service's JSON replies by member name, so the order in which the
// service writes its members does not matter. A reply that is not the JSON
// expected gives no facts rather than an error. Replies are read as the
// UTF-8 they arrive in; a malformed byte sequence becomes U+FFFD and the
// rest is read all the same.

#include <string_view>
#include <vector>

#include "query/query_result.h"

// The "auto" list of a company-detection reply.
std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply);
// The members of a trace reply.
TraceReplyFacts Reply_ReadTrace(std::string_view reply);
