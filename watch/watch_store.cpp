#include "watch/watch_store.h"

#include "watch/watch_schema.h"

namespace {

std::optional<int64_t> ParcelId(SqlDatabase& database, const std::string& number) {
  auto find = database.Cached("SELECT id FROM parcels WHERE number = ?");
  find->Bind(1, number);
  if (!find->Step()) return std::nullopt;
  return find->Integer(0);
}

// A read transaction, so what is read together comes from one snapshot.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(SqlDatabase& database) : database_(database) { database_.Execute("BEGIN"); }
  ~ReadSnapshot() {
    try {
      database_.Execute("COMMIT");
    } catch (const SqlError&) {
      // A read transaction has nothing to lose.
    }
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  SqlDatabase& database_;
};

// The columns ReadParcel reads, from a file of `version`: a reading command
// may read a file that no write has migrated yet.
std::string ParcelColumns(int64_t version) {
  return "id, number, name, company, detected_company, phone, state, delivered, " +
         Watch_ColumnOrDefault(version, "source") + ", " +
         Watch_ColumnOrDefault(version, "awaiting_pickup") + ", " +
         Watch_ColumnOrDefault(version, "pickup_code") + ", " +
         Watch_ColumnOrDefault(version, "trace_pickup_code") +
         ", added_at, last_checked, next_check, failures, failure_kind, failure_message";
}

std::optional<std::string> OptionalText(const SqlStatement& row, int column) {
  if (row.IsNull(column)) return std::nullopt;
  return row.Text(column);
}

// A parcel's fields (no history) from a row of ParcelColumns.
ParcelRecord ReadParcel(const SqlStatement& row) {
  ParcelRecord parcel;
  parcel.number = row.Text(1);
  parcel.name = row.Text(2);
  parcel.company = row.Text(3);
  parcel.learntCompany = row.Text(4);
  parcel.phone = row.Text(5);
  if (auto state = row.OptionalInteger(6)) parcel.state = static_cast<int>(*state);
  parcel.delivered = row.Integer(7) != 0;
  parcel.source = row.Text(8);
  parcel.awaitingPickup = row.Integer(9) != 0;
  parcel.pickupCode = OptionalText(row, 10);
  parcel.tracePickupCode = OptionalText(row, 11);
  parcel.addedAt = row.Integer(12);
  parcel.lastChecked = row.OptionalInteger(13);
  parcel.nextCheck = row.Integer(14);
  parcel.failures = row.Integer(15);
  if (!row.IsNull(16)) parcel.lastFailure = StoredFailure{row.Text(16), row.Text(17)};
  return parcel;
}

void BindOptional(SqlStatement& statement, int index, const std::optional<std::string>& text) {
  if (text) statement.Bind(index, *text);
  else statement.BindNull(index);
}

// The parcel keeps a copy of its latest entry (the greatest time, then the
// last stored), so that listing reads the parcels alone.
void UpdateLatest(SqlDatabase& database, int64_t id) {
  database.Cached("UPDATE parcels SET (latest_time, latest_context) ="
                  " (SELECT time, context FROM entries WHERE parcel_id = ?1"
                  " ORDER BY time DESC, id DESC LIMIT 1) WHERE id = ?1")
      ->Bind(1, id)
      .Run();
}

}  // namespace

std::optional<int> Watch_ServiceState(const ParcelQueryResult& result) {
  if (result.state && *result.state >= 0 && *result.state <= 14) return result.state;
  return std::nullopt;
}

WatchStore::WatchStore(const std::string& path, WatchAccess access)
    : database_(Watch_OpenDatabase(path, access)) {}

AddOutcome WatchStore::AddOrUpdate(const std::string& number, const ParcelChanges& changes, int64_t now) {
  SqlDatabase& database = *database_;
  SqlTransaction transaction(database);
  std::optional<int64_t> id;
  std::string company;
  std::string phone;
  {
    auto find = database.Cached("SELECT id, company, phone FROM parcels WHERE number = ?");
    if (find->Bind(1, number).Step()) {
      id = find->Integer(0);
      company = find->Text(1);
      phone = find->Text(2);
    }
  }
  if (!id) {
    auto insert = database.Cached(
        "INSERT INTO parcels (number, name, company, phone, added_at, detected_company, pickup_code)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert->Bind(1, number)
        .Bind(2, changes.name.value_or(std::string()))
        .Bind(3, changes.company.value_or(std::string()))
        .Bind(4, changes.phone.value_or(std::string()))
        .Bind(5, now)
        .Bind(6, changes.likelyCompany.value_or(std::string()));
    if (changes.pickupCode) insert->Bind(7, *changes.pickupCode);
    else insert->BindNull(7);
    insert->Run();
    transaction.Commit();
    return AddOutcome::Added;
  }
  bool newCompany = changes.company && *changes.company != company;
  bool newPhone = changes.phone && *changes.phone != phone;
  {
    // COALESCE keeps a field whose new value is bound as NULL (not given).
    // A likely courier fills in only where none was learnt.
    auto update = database.Cached(
        "UPDATE parcels SET name = COALESCE(?, name), company = COALESCE(?, company),"
        " phone = COALESCE(?, phone), pickup_code = COALESCE(?, pickup_code),"
        " detected_company = CASE WHEN detected_company = '' THEN COALESCE(?, '')"
        " ELSE detected_company END WHERE id = ?");
    int index = 1;
    for (const std::optional<std::string>* field :
         {&changes.name, &changes.company, &changes.phone, &changes.pickupCode,
          &changes.likelyCompany}) {
      if (*field) update->Bind(index, **field);
      else update->BindNull(index);
      ++index;
    }
    update->Bind(index, *id).Run();
  }
  if (newCompany) {
    // The courier learnt so far was learnt with the old one (or is the one
    // the user now takes back).
    database.Cached("UPDATE parcels SET detected_company = '' WHERE id = ?")->Bind(1, *id).Run();
  }
  if (newCompany || newPhone) {
    database.Cached("UPDATE parcels SET next_check = 0, failures = 0 WHERE id = ?")
        ->Bind(1, *id)
        .Run();
  }
  transaction.Commit();
  return AddOutcome::Updated;
}

bool WatchStore::AttachPickupCode(const std::string& number, const std::string& code) {
  database_->Cached("UPDATE parcels SET pickup_code = ? WHERE number = ?")
      ->Bind(1, code)
      .Bind(2, number)
      .Run();
  return database_->Changes() > 0;
}

bool WatchStore::Remove(const std::string& number) {
  // The entries go through the foreign key's ON DELETE CASCADE.
  database_->Cached("DELETE FROM parcels WHERE number = ?")->Bind(1, number).Run();
  return database_->Changes() > 0;
}

int WatchStore::RemoveDelivered(const std::vector<std::string>& numbers) {
  SqlTransaction transaction(*database_);
  int removed = 0;
  auto remove = database_->Cached("DELETE FROM parcels WHERE number = ? AND delivered <> 0");
  for (const std::string& number : numbers) {
    remove->Reset();
    remove->Bind(1, number).Run();
    removed += static_cast<int>(database_->Changes());
  }
  transaction.Commit();
  return removed;
}

std::optional<DueParcel> WatchStore::Find(const std::string& number) {
  auto find = database_->Cached(
      "SELECT id, number, name, company, phone, detected_company FROM parcels WHERE number = ?");
  if (!find->Bind(1, number).Step()) return std::nullopt;
  DueParcel parcel{find->Integer(0),
                   {find->Text(1), find->Text(2), find->Text(3), find->Text(4), find->Text(5)}};
  return parcel;
}

std::vector<ParcelSummary> WatchStore::List() {
  // A file no write has migrated yet lacks the later columns; the statement
  // reads what they start with instead.
  const int64_t version = database_->QueryInteger("PRAGMA user_version");
  auto rows = database_->Cached(
      "SELECT number, name, company, detected_company, state, delivered, last_checked, failures,"
      " failure_kind, failure_message, latest_time, latest_context, " +
      Watch_ColumnOrDefault(version, "source") + ", " +
      Watch_ColumnOrDefault(version, "awaiting_pickup") + ", " +
      Watch_ColumnOrDefault(version, "pickup_code") + " FROM parcels ORDER BY id");
  std::vector<ParcelSummary> parcels;
  parcels.reserve(static_cast<size_t>(database_->QueryInteger("SELECT count(*) FROM parcels")));
  while (rows->Step()) {
    ParcelSummary& parcel = parcels.emplace_back();
    parcel.number = rows->Text(0);
    parcel.name = rows->Text(1);
    parcel.company = rows->Text(rows->Text(2).empty() ? 3 : 2);
    if (auto state = rows->OptionalInteger(4)) parcel.state = static_cast<int>(*state);
    parcel.delivered = rows->Integer(5) != 0;
    parcel.lastChecked = rows->OptionalInteger(6);
    parcel.failures = rows->Integer(7);
    if (!rows->IsNull(8)) {
      // A kind this program does not know (a later one's) reads as unreadable.
      QueryFailure failure;
      failure.kind = Failure_KindFromName(rows->Text(8)).value_or(FailureKind::Unreadable);
      failure.serviceMessage = rows->Text(9);
      parcel.lastFailure = std::move(failure);
    }
    if (!rows->IsNull(10)) parcel.latest = ParcelTraceEntry{rows->Text(10), rows->Text(11)};
    parcel.source = rows->Text(12);
    parcel.awaitingPickup = rows->Integer(13) != 0;
    if (!rows->IsNull(14)) parcel.pickupCode = rows->Text(14);
  }
  return parcels;
}

std::vector<ParcelEnding> WatchStore::EndingWith(const std::string& digits) {
  std::vector<ParcelEnding> parcels;
  if (digits.empty()) return parcels;
  auto rows = database_->Cached(
      "SELECT number, CASE WHEN company = '' THEN detected_company ELSE company END"
      " FROM parcels WHERE substr(number, -?1) = ?2 ORDER BY id");
  rows->Bind(1, static_cast<int64_t>(digits.size())).Bind(2, digits);
  while (rows->Step()) parcels.push_back({rows->Text(0), rows->Text(1)});
  return parcels;
}

std::optional<std::vector<StoredEntry>> WatchStore::History(const std::string& number) {
  SqlDatabase& database = *database_;
  const ReadSnapshot snapshot(database);
  std::optional<int64_t> id = ParcelId(database, number);
  if (!id) return std::nullopt;
  auto rows = database.Cached(
      "SELECT time, context, first_seen FROM entries WHERE parcel_id = ? ORDER BY time, id");
  rows->Bind(1, *id);
  std::vector<StoredEntry> entries;
  while (rows->Step()) {
    entries.push_back({{rows->Text(0), rows->Text(1)}, rows->Integer(2)});
  }
  return entries;
}

std::vector<ParcelRecord> WatchStore::Records() {
  SqlDatabase& database = *database_;
  const ReadSnapshot snapshot(database);
  const int64_t version = database.QueryInteger("PRAGMA user_version");
  std::vector<ParcelRecord> parcels;
  std::vector<int64_t> ids;
  {
    auto rows = database.Cached("SELECT " + ParcelColumns(version) + " FROM parcels ORDER BY id");
    while (rows->Step()) {
      ids.push_back(rows->Integer(0));
      parcels.push_back(ReadParcel(*rows));
    }
  }
  // Every entry in one pass along the (parcel_id, time) index, in the
  // parcels' order, each parcel's oldest first.
  auto entries = database.Cached(
      "SELECT parcel_id, time, context, first_seen FROM entries ORDER BY parcel_id, time, id");
  size_t at = 0;
  while (entries->Step()) {
    const int64_t owner = entries->Integer(0);
    while (at < ids.size() && ids[at] < owner) ++at;
    if (at == ids.size()) break;
    if (ids[at] != owner) continue;
    parcels[at].history.push_back({{entries->Text(1), entries->Text(2)}, entries->Integer(3)});
  }
  return parcels;
}

std::optional<std::pair<int64_t, ParcelRecord>> WatchStore::StoredParcel(const std::string& number) {
  auto row = database_->Cached("SELECT " + ParcelColumns(WatchSchemaVersion) +
                               " FROM parcels WHERE number = ?");
  if (!row->Bind(1, number).Step()) return std::nullopt;
  return std::make_pair(row->Integer(0), ReadParcel(*row));
}

void WatchStore::StoreFields(int64_t id, const ParcelRecord& parcel) {
  auto update = database_->Cached(
      "UPDATE parcels SET name = ?, company = ?, detected_company = ?, phone = ?, state = ?,"
      " delivered = ?, source = ?, awaiting_pickup = ?, pickup_code = ?, trace_pickup_code = ?,"
      " added_at = ?, last_checked = ?, next_check = ?, failures = ?, failure_kind = ?,"
      " failure_message = ? WHERE id = ?");
  update->Bind(1, parcel.name)
      .Bind(2, parcel.company)
      .Bind(3, parcel.learntCompany)
      .Bind(4, parcel.phone)
      .Bind(5, parcel.state ? std::optional<int64_t>(*parcel.state) : std::nullopt)
      .Bind(6, int64_t{parcel.delivered});
  // A parcel no check has answered has no source, as in the list.
  BindOptional(*update, 7, parcel.source.empty() ? std::nullopt : std::optional(parcel.source));
  update->Bind(8, int64_t{parcel.awaitingPickup});
  BindOptional(*update, 9, parcel.pickupCode);
  BindOptional(*update, 10, parcel.tracePickupCode);
  update->Bind(11, parcel.addedAt).Bind(12, parcel.lastChecked).Bind(13, parcel.nextCheck).Bind(14, parcel.failures);
  if (parcel.lastFailure) update->Bind(15, parcel.lastFailure->kind).Bind(16, parcel.lastFailure->message);
  else update->BindNull(15).BindNull(16);
  update->Bind(17, id).Run();
}

int64_t WatchStore::StoreHistory(int64_t id, const std::vector<StoredEntry>& history) {
  SqlDatabase& database = *database_;
  int64_t added = 0;
  for (const StoredEntry& stored : history) {
    // In the order given, so entries of the same time keep their order.
    database.Cached("INSERT OR IGNORE INTO entries (parcel_id, time, context, first_seen)"
                    " VALUES (?, ?, ?, ?)")
        ->Bind(1, id)
        .Bind(2, stored.entry.time)
        .Bind(3, stored.entry.context)
        .Bind(4, stored.firstSeen)
        .Run();
    if (database.Changes() == 1) {
      ++added;
      continue;
    }
    database.Cached("UPDATE entries SET first_seen = min(first_seen, ?) WHERE parcel_id = ? AND"
                    " time = ? AND context = ?")
        ->Bind(1, stored.firstSeen)
        .Bind(2, id)
        .Bind(3, stored.entry.time)
        .Bind(4, stored.entry.context)
        .Run();
  }
  if (added > 0) UpdateLatest(database, id);
  return added;
}

ImportCounts WatchStore::Import(const std::vector<ParcelRecord>& parcels) {
  SqlTransaction transaction(*database_);
  ImportCounts counts;
  for (const ParcelRecord& parcel : parcels) {
    ++counts.parcels;
    int64_t id = 0;
    if (auto stored = StoredParcel(parcel.number)) {
      ++counts.merged;
      id = stored->first;
      StoreFields(id, Watch_MergedParcel(stored->second, parcel));
    } else {
      ++counts.added;
      auto insert = database_->Cached(
          "INSERT INTO parcels (number, added_at) VALUES (?, ?) RETURNING id");
      insert->Bind(1, parcel.number).Bind(2, parcel.addedAt).Step();
      id = insert->Integer(0);
      StoreFields(id, parcel);
    }
    counts.newEntries += StoreHistory(id, parcel.history);
  }
  transaction.Commit();
  return counts;
}

std::vector<DueParcel> WatchStore::DueParcels(int64_t now, Politeness politeness) {
  auto rows = database_->Cached(
      "SELECT id, number, name, company, phone, detected_company FROM parcels"
      " WHERE delivered = 0 AND (? OR next_check <= ?) ORDER BY id");
  rows->Bind(1, int64_t{politeness == Politeness::CustomService}).Bind(2, now);
  std::vector<DueParcel> parcels;
  while (rows->Step()) {
    parcels.push_back({rows->Integer(0),
                       {rows->Text(1), rows->Text(2), rows->Text(3), rows->Text(4),
                        rows->Text(5)}});
  }
  return parcels;
}

bool WatchStore::Claim(int64_t id, int64_t now, Politeness politeness) {
  if (politeness == Politeness::CustomService) {
    auto still = database_->Cached("SELECT 1 FROM parcels WHERE id = ? AND delivered = 0");
    return still->Bind(1, id).Step();
  }
  // One statement: of two checks that try at once, only one finds it due.
  database_->Cached("UPDATE parcels SET next_check = ? WHERE id = ? AND delivered = 0"
               " AND next_check <= ?")
      ->Bind(1, now + WatchClaimSeconds)
      .Bind(2, id)
      .Bind(3, now)
      .Run();
  return database_->Changes() == 1;
}

RecordedCheck WatchStore::Record(int64_t id, const ParcelQueryResult& result, int64_t now) {
  SqlDatabase& database = *database_;
  SqlTransaction transaction(database);
  RecordedCheck recorded;
  auto find = database.Cached("SELECT failures FROM parcels WHERE id = ?");
  if (!find->Bind(1, id).Step()) {
    recorded.parcelGone = true;
    return recorded;
  }
  int64_t failures = find->Integer(0);
  find->Reset();

  if (result.failure) {
    failures += 1;
    database.Cached("UPDATE parcels SET last_checked = ?, next_check = ?, failures = ?,"
                " failure_kind = ?, failure_message = ? WHERE id = ?")
        ->Bind(1, now)
        .Bind(2, now + Watch_WaitAfter(failures))
        .Bind(3, failures)
        .Bind(4, Failure_KindName(result.failure->kind))
        .Bind(5, result.failure->serviceMessage)
        .Bind(6, id)
        .Run();
  } else {
    RecordSuccess(id, result, now, recorded);
  }

  auto kept = database.Cached("SELECT awaiting_pickup, pickup_code FROM parcels WHERE id = ?");
  kept->Bind(1, id).Step();
  recorded.awaitingPickup = kept->Integer(0) != 0;
  if (!kept->IsNull(1)) recorded.pickupCode = kept->Text(1);
  kept->Reset();
  transaction.Commit();
  return recorded;
}

void WatchStore::RecordSuccess(int64_t id, const ParcelQueryResult& result, int64_t now,
                               RecordedCheck& recorded) {
  SqlDatabase& database = *database_;
  // A pickup code the trace gave at an earlier check is no news: the
  // newest known code (one the user attached since, say) stays.
  auto update = database.Cached(
      "UPDATE parcels SET last_checked = ?1, next_check = ?2, failures = 0, failure_kind = NULL,"
      " failure_message = NULL, state = COALESCE(?3, state), delivered = (delivered OR ?4),"
      " detected_company = CASE WHEN ?5 = '' THEN detected_company ELSE ?5 END,"
      " source = CASE WHEN ?6 = '' THEN source ELSE ?6 END, awaiting_pickup = ?7,"
      " pickup_code = CASE WHEN ?8 IS NOT NULL AND ?8 IS NOT trace_pickup_code THEN ?8"
      " ELSE pickup_code END,"
      " trace_pickup_code = COALESCE(?8, trace_pickup_code) WHERE id = ?9");
  std::optional<int> state = Watch_ServiceState(result);
  update->Bind(1, now)
      .Bind(2, now + Watch_WaitAfter(0))
      .Bind(3, state ? std::optional<int64_t>(*state) : std::nullopt)
      .Bind(4, int64_t{result.delivered})
      .Bind(5, result.company)
      .Bind(6, result.source)
      .Bind(7, int64_t{result.awaitingPickup});
  if (result.pickupCode && !result.pickupCode->empty()) update->Bind(8, *result.pickupCode);
  else update->BindNull(8);
  update->Bind(9, id).Run();

  // The service lists the newest first; stored oldest first, an entry's id
  // follows the order of events among entries of the same time. The UNIQUE
  // constraint decides what is new, so two checks storing the same reply at
  // once store each entry once and report it once between them.
  auto insert = database.Cached(
      "INSERT OR IGNORE INTO entries (parcel_id, time, context, first_seen) VALUES (?, ?, ?, ?)");
  for (auto entry = result.entries.rbegin(); entry != result.entries.rend(); ++entry) {
    insert->Reset();
    insert->Bind(1, id).Bind(2, entry->time).Bind(3, entry->context).Bind(4, now);
    insert->Run();
    if (database.Changes() == 1) recorded.newEntries.push_back(*entry);
  }
  if (!recorded.newEntries.empty()) UpdateLatest(database, id);
}
