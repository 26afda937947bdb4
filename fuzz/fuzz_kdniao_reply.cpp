// 快递鸟's two reply readers on arbitrary text and an arbitrary AppKey: no
// crash, no text of the result holds the key (one without "*", which the
// mask itself is made of), and an Ok outcome always has something to show.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "query/kdniao_reply.h"

namespace {

void ExpectMasked(const std::string& text, const std::string& key) {
  if (!key.empty() && key.find('*') == std::string::npos && text.find(key) != std::string::npos) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string key = input.Text();
  const std::string reply = input.Text();

  const KdniaoTrace trace = Kdniao_ReadTrace(reply, key);
  if (trace.outcome == KdniaoOutcome::Ok && trace.entries.empty()) std::abort();
  for (const std::string* text :
       {&trace.reason, &trace.number, &trace.shipperCode, &trace.businessId}) {
    ExpectMasked(*text, key);
  }
  for (const KdniaoEntry& entry : trace.entries) {
    ExpectMasked(entry.time, key);
    ExpectMasked(entry.context, key);
    ExpectMasked(entry.location.value_or(""), key);
  }

  const KdniaoRecognition recognition = Kdniao_ReadRecognition(reply, key);
  if (recognition.outcome == KdniaoOutcome::Ok && recognition.shippers.empty()) std::abort();
  ExpectMasked(recognition.reason, key);
  for (const KdniaoShipper& shipper : recognition.shippers) {
    ExpectMasked(shipper.code, key);
    ExpectMasked(shipper.name, key);
  }
  return 0;
}
