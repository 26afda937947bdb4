#pragma once
// A parcel with everything the watch list keeps of it, its whole history
// included: what an export carries and an import brings back. Texts are
// UTF-8; times are Unix seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "watch/parcel_query.h"

struct StoredEntry {
  ParcelTraceEntry entry;
  int64_t firstSeen = 0;
};

// The last check's failure as the list keeps it: the kind's script name
// ("phone-required") and the service's own words.
struct StoredFailure {
  std::string kind;
  std::string message;
};

struct ParcelRecord {
  std::string number;
  std::string name;
  std::string company;        // named by the user; empty: detected
  std::string learntCompany;  // the one the last successful check used
  std::string phone;
  std::optional<int> state;  // the service's state number, 0..14
  bool delivered = false;
  std::string source;  // the source that answered the last successful check
  bool awaitingPickup = false;
  std::optional<std::string> pickupCode;       // the newest known
  std::optional<std::string> tracePickupCode;  // the one the trace itself gave last
  int64_t addedAt = 0;
  std::optional<int64_t> lastChecked;
  int64_t nextCheck = 0;  // earliest query against a built-in service
  int64_t failures = 0;   // failed checks in a row
  std::optional<StoredFailure> lastFailure;
  std::vector<StoredEntry> history;  // oldest first
};

// What an import makes of a parcel that is on the list already (`list`)
// and in the file too (`file`); the histories are left to the caller.
//
// The name, the named courier, the phone digits and the pickup code of the
// list are kept, and the file's fill only what the list lacks; a courier or
// phone filled in makes the parcel due at once, as adding them would. What a
// check learnt (the state, the learnt courier, the source, the waiting for
// pickup, the failures and the back-off) comes from the side checked last,
// the list on a tie, with what that side never learnt filled from the other.
// A parcel delivered on either side is delivered.
ParcelRecord Watch_MergedParcel(const ParcelRecord& list, const ParcelRecord& file);
