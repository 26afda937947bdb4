#pragma once
// The watch list: the parcels to follow and every trace entry seen for them,
// in one SQLite file (see watch_database.h for how it is opened and
// watch_schema.cpp for its tables).
//
// Texts are UTF-8, in the file as in this interface, and keep every
// character the user or the service gave. Times are Unix seconds. Every change is one
// transaction, so a process killed at any point leaves each parcel either
// before or after a whole change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "watch/parcel_query.h"
#include "watch/sql_database.h"
#include "watch/watch_database.h"
#include "watch/watch_politeness.h"

// What `watch add` changes; an absent field keeps its value.
struct ParcelChanges {
  std::optional<std::string> name;
  std::optional<std::string> company;
  std::optional<std::string> phone;
};

// One row of the list.
struct ParcelSummary {
  std::string number;
  std::string name;
  std::string company;  // as given, or else the one the last successful query used
  std::optional<int> state;
  bool delivered = false;
  std::optional<ParcelTraceEntry> latest;  // the greatest time, then the last stored
  std::optional<int64_t> lastChecked;
  int64_t failures = 0;  // failed checks in a row
  // The last check's failure, when it failed: its kind and the service's
  // own words, as the file keeps them.
  std::optional<QueryFailure> lastFailure;
};

struct StoredEntry {
  ParcelTraceEntry entry;
  int64_t firstSeen = 0;
};

// A parcel a check may query, with the key the check reports back under.
struct DueParcel {
  int64_t id = 0;
  WatchedParcel parcel;
};

// What recording one check changed.
struct RecordedCheck {
  bool parcelGone = false;  // removed while it was being queried: nothing stored
  std::vector<ParcelTraceEntry> newEntries;  // stored by this check, oldest first
};

enum class AddOutcome { Added, Updated };

// What the watch list keeps of a query's state: only one of the service's
// numbers (0..14).
std::optional<int> Watch_ServiceState(const ParcelQueryResult& result);

class WatchStore {
 public:
  WatchStore(const std::string& path, WatchAccess access);

  // Adds the parcel, or changes the given fields of the one that is there. A
  // new company or phone makes it due at once, its back-off forgotten: the
  // failures may have been for want of them.
  AddOutcome AddOrUpdate(const std::string& number, const ParcelChanges& changes, int64_t now);
  // False when there was no such parcel. Its entries go with it.
  bool Remove(const std::string& number);
  // Every parcel in the order they were added.
  std::vector<ParcelSummary> List();
  // The parcel's entries oldest first; nullopt when there is no such parcel.
  std::optional<std::vector<StoredEntry>> History(const std::string& number);

  // The parcels that are not delivered and whose time has come, in the order
  // they were added.
  std::vector<DueParcel> DueParcels(int64_t now, Politeness politeness);
  // Takes the parcel for one query if it is still due (another check may
  // have taken or finished it meanwhile); false when it is not.
  bool Claim(int64_t id, int64_t now, Politeness politeness);
  // Stores one check in one transaction: on success the entries not yet
  // stored, the state, the delivered mark and the company used; on failure
  // the reason and the longer wait.
  RecordedCheck Record(int64_t id, const ParcelQueryResult& result, int64_t now);

 private:
  std::unique_ptr<SqlDatabase> database_;
};
