/*
 * Builds the title and body of a new-entries notification. Every piece taken from the parcel
 * passes through Shown, which leaves it unchanged when no shown function is given.
 */
#include "watch/watch_notification.h"

namespace {

std::string Shown(std::string_view piece, const NotificationPiece& shown) {
  return shown ? shown(piece) : std::string(piece);
}

}  // namespace

std::string Watch_NotificationTitle(const WatchedParcel& parcel, const NotificationPiece& shown) {
  return Shown(parcel.name.empty() ? parcel.number : parcel.name, shown);
}

std::string Watch_NotificationBody(const ParcelCheckReport& parcel, const NotificationPiece& shown) {
  // A report with no new entries gives an empty body.
  if (parcel.newEntries.empty()) return {};
  // The newest of the new entries is the last stored (oldest first).
  const ParcelTraceEntry& newest = parcel.newEntries.back();
  std::string body = Shown(newest.time, shown) + "  " + Shown(newest.context, shown);
  if (!parcel.awaitingPickup) return body;
  // The fixed words and separators do not pass through shown; only the parcel's own values do.
  std::string waiting = "待取件";
  if (parcel.pickupCode) waiting += " 取件码 " + Shown(*parcel.pickupCode, shown);
  return waiting + " · " + body;
}
