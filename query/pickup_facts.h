#pragma once
// Whether a parcel waits for its recipient at a station or locker, and its
// pickup code, from what a source answered: the service's own state where it
// gives one, else the wording of the newest entry (couriers/trace_pickup.h).
// A delivered parcel waits for nobody.

#include <optional>
#include <string>
#include <vector>

#include "query/query_result.h"

struct PickupFacts {
  bool awaiting = false;
  std::optional<std::string> code;  // only where the newest entry gives one
};

// `entries` newest first; `stateSaysWaiting` when the service's state says so.
PickupFacts Pickup_Read(const std::vector<ReplyEntry>& entries, bool delivered,
                        bool stateSaysWaiting);
