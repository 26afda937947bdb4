#include "watch/watch_export.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json OptionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json OptionalInteger(const std::optional<int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// Every member is written, so a reader needs no default to come back to
// the same bytes.
Json ParcelJson(const ParcelRecord& parcel) {
  Json history = Json::array();
  for (const StoredEntry& stored : parcel.history) {
    history.push_back({{"time", stored.entry.time},
                       {"context", stored.entry.context},
                       {"firstSeen", stored.firstSeen}});
  }
  Json failure = nullptr;
  if (parcel.lastFailure) {
    failure = {{"kind", parcel.lastFailure->kind}, {"message", parcel.lastFailure->message}};
  }
  return {{"number", parcel.number},
          {"name", parcel.name},
          {"company", parcel.company},
          {"learntCompany", parcel.learntCompany},
          {"phone", parcel.phone},
          {"state", parcel.state ? Json(*parcel.state) : Json(nullptr)},
          {"delivered", parcel.delivered},
          {"source", parcel.source},
          {"awaitingPickup", parcel.awaitingPickup},
          {"pickupCode", OptionalText(parcel.pickupCode)},
          {"tracePickupCode", OptionalText(parcel.tracePickupCode)},
          {"addedAt", parcel.addedAt},
          {"lastChecked", OptionalInteger(parcel.lastChecked)},
          {"nextCheck", parcel.nextCheck},
          {"failures", parcel.failures},
          {"lastFailure", std::move(failure)},
          {"history", std::move(history)}};
}

}  // namespace

std::string Watch_ExportJson(const std::vector<ParcelRecord>& parcels) {
  std::string text = Json({{"format", WatchExportFormat}, {"version", WatchExportVersion}}).dump();
  text.pop_back();  // the closing brace: the parcels follow
  text += ",\"parcels\":[";
  const char* separator = "\n";
  for (const ParcelRecord& parcel : parcels) {
    text += separator;
    // A text that is not UTF-8 (a list written by another program) comes
    // out with U+FFFD in its place, as the list's other JSON does.
    text += ParcelJson(parcel).dump(-1, ' ', false, Json::error_handler_t::replace);
    separator = ",\n";
  }
  text += parcels.empty() ? "]}\n" : "\n]}\n";
  return text;
}

bool Watch_WithinImportCounts(const std::vector<ParcelRecord>& parcels) {
  if (parcels.size() > WatchImportMaxParcels) return false;
  size_t entries = 0;
  for (const ParcelRecord& parcel : parcels) entries += parcel.history.size();
  return entries <= WatchImportMaxEntries;
}
