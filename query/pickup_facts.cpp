#include "query/pickup_facts.h"

#include "couriers/trace_pickup.h"

PickupFacts Pickup_Read(const std::vector<ReplyEntry>& entries, bool delivered,
                        bool stateSaysWaiting) {
  PickupFacts facts;
  if (delivered) return facts;
  const std::string newest =
      entries.empty() ? std::string() : entries.front().context.value_or(std::string());
  facts.awaiting = stateSaysWaiting || TraceEntry_WaitsForPickup(newest);
  if (facts.awaiting) {
    std::string code = TraceEntry_PickupCode(newest);
    if (!code.empty()) facts.code = std::move(code);
  }
  return facts;
}
