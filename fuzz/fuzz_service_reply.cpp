// The readers of the tracking service's replies (trace, detection, the
// official API's detection and refusal) on arbitrary text: no crash, no
// more items than the limit, and a reply read as readable is JSON indeed
// (after the repair of malformed UTF-8 where the reader makes one).
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "query/json_reply_scan.h"
#include "query/official_api.h"
#include "query/reply_reading.h"
#include "text/utf8.h"

namespace {

void Expect(bool condition) {
  if (!condition) std::abort();
}

// nlohmann's acceptor walks the text without building anything.
bool IsJson(std::string_view text) { return nlohmann::json::accept(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);

  const TraceReplyFacts trace = Reply_ReadTrace(reply);
  Expect(trace.entries.size() <= kReplyMaxItems);
  if (trace.readable) Expect(IsJson(reply) || IsJson(Utf8_Repaired(reply)));
  if (!trace.readable) Expect(!trace.number && trace.entries.empty());

  const DetectionFacts detection = Reply_ReadDetection(reply);
  for (const CompanyCandidate& candidate : detection.candidates) Expect(!candidate.code.empty());
  if (!detection.readable) Expect(detection.candidates.empty());

  const OfficialDetection official = Official_ReadDetection(reply);
  if (official.readable) Expect(IsJson(reply));
  Expect(official.candidates.size() <= kReplyMaxItems);
  if (Official_ReadRefusal(reply)) Expect(IsJson(reply));
  return 0;
}
