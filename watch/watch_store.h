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
#include <utility>
#include <vector>

#include "watch/parcel_query.h"
#include "watch/parcel_record.h"
#include "watch/sql_database.h"
#include "watch/watch_database.h"
#include "watch/watch_politeness.h"

// What `watch add` changes; an absent field keeps its value.
struct ParcelChanges {
  std::optional<std::string> name = std::nullopt;
  // The courier named by the user; a new one (or "", detect) also forgets
  // the courier learnt so far.
  std::optional<std::string> company = std::nullopt;
  std::optional<std::string> phone = std::nullopt;
  // A courier the number's own shape or a message makes sure of, kept as if
  // a check had learnt it (so a check that finds another replaces it), and
  // only where none is known yet.
  std::optional<std::string> likelyCompany = std::nullopt;
  // A pickup code the user attached: the newest known code.
  std::optional<std::string> pickupCode = std::nullopt;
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
  std::string source;  // the source that answered the last successful check; empty: none yet
  bool awaitingPickup = false;  // as the last successful check found
  std::optional<std::string> pickupCode;  // the newest known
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
  // What the list keeps after the check: the waiting as the last successful
  // check found it, and the newest known pickup code.
  bool awaitingPickup = false;
  std::optional<std::string> pickupCode = std::nullopt;
};

// A parcel as a message that names only its number's last digits may mean it.
struct ParcelEnding {
  std::string number;
  std::string knownCompany;  // named, else learnt; empty when neither
};

enum class AddOutcome { Added, Updated };

// What an import changed.
struct ImportCounts {
  int64_t parcels = 0;  // the parcels imported
  int64_t added = 0;    // of them, those that were not on the list
  int64_t merged = 0;   // and those that were
  int64_t newEntries = 0;
};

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
  // Removes those of these parcels that are delivered, with their entries,
  // in one transaction; one that is not delivered (a parcel the list showed
  // as delivered that has gone since, say, or a number added again) stays.
  // The number of parcels removed.
  int RemoveDelivered(const std::vector<std::string>& numbers);
  // Makes `code` the parcel's pickup code; false when there is no such parcel.
  bool AttachPickupCode(const std::string& number, const std::string& code);
  // Every parcel in the order they were added.
  std::vector<ParcelSummary> List();
  // The parcels whose number ends in these digits, in the order they were added.
  std::vector<ParcelEnding> EndingWith(const std::string& digits);
  // The parcel as a check asks for it: its name, the courier named and the
  // one learnt, the phone digits; nullopt when there is no such parcel.
  std::optional<DueParcel> Find(const std::string& number);
  // The parcel's entries oldest first, each with when a check first stored
  // it; nullopt when there is no such parcel.
  std::optional<std::vector<StoredEntry>> History(const std::string& number);
  // Every parcel with its whole history, in the order they were added, read
  // from one snapshot of the file.
  std::vector<ParcelRecord> Records();
  // In one transaction: adds each parcel that is not on the list, after the
  // others and in the order given, and merges each that is into the list's
  // (Watch_MergedParcel). An entry already stored is stored once, keeping
  // the earlier first-seen time.
  ImportCounts Import(const std::vector<ParcelRecord>& parcels);

  // The parcels that are not delivered and whose time has come, in the order
  // they were added.
  std::vector<DueParcel> DueParcels(int64_t now, Politeness politeness);
  // Takes the parcel for one query if it is still due (another check may
  // have taken or finished it meanwhile); false when it is not.
  bool Claim(int64_t id, int64_t now, Politeness politeness);
  // Stores one check in one transaction: on success the entries not yet
  // stored, the state, the delivered mark, the company and source used, the
  // waiting for pickup and a pickup code the trace gives that it did not
  // give before (a check never takes a code away, so a delivered parcel
  // keeps the one it had); on failure the reason and the longer wait.
  RecordedCheck Record(int64_t id, const ParcelQueryResult& result, int64_t now);

 private:
  // The parcel's id and the fields it is stored with (no history); nothing
  // when there is no such parcel.
  std::optional<std::pair<int64_t, ParcelRecord>> StoredParcel(const std::string& number);
  void StoreFields(int64_t id, const ParcelRecord& parcel);
  // The entries not stored yet; returns how many were new.
  int64_t StoreHistory(int64_t id, const std::vector<StoredEntry>& history);
  void RecordSuccess(int64_t id, const ParcelQueryResult& result, int64_t now,
                     RecordedCheck& recorded);

  std::unique_ptr<SqlDatabase> database_;
};
