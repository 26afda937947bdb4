#pragma once
// Reads the service's JSON replies by member name, so the order in which the
// service writes its members does not matter. Replies are read in one pass
// that keeps only the members read (query/json_reply_scan.h), so no reply
// under the body cap costs much more than its own bytes, however deep or
// long it is. A reply that is not the JSON expected gives no facts and says
// so (`readable` false), rather than an error. Replies are read as the
// UTF-8 they arrive in; a malformed byte sequence becomes U+FFFD and the
// rest is read all the same, but a zero byte makes the reply unreadable.

#include <string_view>
#include <vector>

#include "query/query_result.h"

// What a company-detection reply offered.
struct DetectionFacts {
  bool readable = false;  // a JSON object as the service sends it
  std::vector<CompanyCandidate> candidates;  // its "auto" list, those with a code
};

DetectionFacts Reply_ReadDetection(std::string_view detectionReply);
// The candidates of Reply_ReadDetection alone.
std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply);
// The members of a trace reply; an item of "data" that is not an object is no entry.
TraceReplyFacts Reply_ReadTrace(std::string_view reply);
