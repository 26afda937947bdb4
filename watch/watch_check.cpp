/*
 * Runs one pass over the watch list. It takes either the one parcel named in the options or every
 * parcel the store reports as due. Unless the parcel was named by hand, it claims each one, pauses
 * between queries for the built-in service, queries it, and records the answer in the store. Only
 * then does it build the parcel's report and pass it to the callback. The clock and the pause come
 * from the options when given.
 */
#include "watch/watch_check.h"

#include <thread>

bool WatchCheckReport::AnyFailed() const {
  for (const ParcelCheckReport& parcel : parcels) {
    // One failed parcel is enough; an empty report counts as no failure.
    if (parcel.failure) return true;
  }
  return false;
}

int64_t Watch_Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

WatchCheckReport Watch_Check(WatchStore& store, const ParcelQuery& query,
                             const WatchCheckOptions& options,
                             const ParcelCheckedHandler& onParcelChecked) {
  // Empty functions fall back to the system clock and a real sleep; callers may supply both
  // instead.
  auto now = options.now ? options.now : Watch_Now;
  auto pause = options.pause ? options.pause
                             : [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); };

  WatchCheckReport report;
  bool queriedOne = false;
  std::vector<DueParcel> parcels;
  if (options.onlyNumber) {
    // A number the store does not find yields an empty report.
    if (std::optional<DueParcel> one = store.Find(*options.onlyNumber)) parcels.push_back(*one);
  } else {
    parcels = store.DueParcels(now(), options.politeness);
  }
  for (const DueParcel& due : parcels) {
    // A parcel asked for by hand is asked whatever its turn; a check running
    // meanwhile may ask it too, and the entries are stored once between them.
    if (!options.onlyNumber && !store.Claim(due.id, now(), options.politeness)) continue;
    // Parcels skipped by Claim leave queriedOne unset, so only two actual queries ever have a
    // pause between them.
    if (queriedOne && options.politeness == Politeness::BuiltInService) {
      pause(WatchPauseBetweenQueries);
    }
    queriedOne = true;

    ParcelQueryResult result = query(due.parcel);
    // now() is read again after the query, so the recorded time includes how long the query took.
    RecordedCheck recorded = store.Record(due.id, result, now());
    // A parcel removed from the list meanwhile is left out of both the report and the callback.
    if (recorded.parcelGone) continue;

    ParcelCheckReport& parcel = report.parcels.emplace_back();
    parcel.parcel = due.parcel;
    parcel.failure = result.failure;
    parcel.newEntries = std::move(recorded.newEntries);
    // After a failure, the state stays empty, delivered false, and company and source empty.
    parcel.state = result.failure ? std::nullopt : Watch_ServiceState(result);
    parcel.delivered = !result.failure && result.delivered;
    if (!result.failure) {
      parcel.company = result.company;
      parcel.source = result.source;
    }
    parcel.awaitingPickup = recorded.awaitingPickup;
    parcel.pickupCode = std::move(recorded.pickupCode);
    if (onParcelChecked) onParcelChecked(parcel);
  }
  return report;
}
