#pragma once
// One check of the watch list: every parcel that is due (or the one parcel
// asked for) is queried in turn through the ParcelQuery it is given, and
// what the answer holds is stored
// before the next parcel is asked, so a check stopped anywhere loses at most
// the parcel it was asking about. It does not print or notify: it reports
// each parcel to the caller as soon as that parcel is stored, and the whole
// check at the end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "watch/parcel_query.h"
#include "watch/watch_politeness.h"
#include "watch/watch_store.h"

struct WatchCheckOptions {
  Politeness politeness = Politeness::BuiltInService;
  // Unix seconds; empty: the system clock.
  std::function<int64_t()> now;
  // Waits between two queries; empty: sleeps.
  std::function<void(std::chrono::milliseconds)> pause;
  // The one parcel to query, at once and whether it is due or not, as when
  // the user asks for it by hand; nothing: every parcel that is due.
  std::optional<std::string> onlyNumber = std::nullopt;
};

// One parcel that was queried.
struct ParcelCheckReport {
  WatchedParcel parcel;
  std::optional<QueryFailure> failure;       // why the query failed; nothing on success
  std::vector<ParcelTraceEntry> newEntries;  // stored by this check, oldest first
  std::optional<int> state;
  bool delivered = false;
  std::string company;  // the courier the query used; empty after a failure
  std::string source;   // the source that answered; empty after a failure
  // What the list keeps after this check: whether the parcel waits for
  // pickup (as the last successful check found) and the newest known code.
  bool awaitingPickup = false;
  std::optional<std::string> pickupCode;
};

struct WatchCheckReport {
  std::vector<ParcelCheckReport> parcels;
  bool AnyFailed() const;
};

using ParcelCheckedHandler = std::function<void(const ParcelCheckReport&)>;

WatchCheckReport Watch_Check(WatchStore& store, const ParcelQuery& query,
                             const WatchCheckOptions& options,
                             const ParcelCheckedHandler& onParcelChecked = {});

// Seconds since 1970 by the system clock.
int64_t Watch_Now();
