#include "watch/parcel_record.h"

namespace {

void Fill(std::string& kept, const std::string& other) {
  if (kept.empty()) kept = other;
}

template <typename Value>
void Fill(std::optional<Value>& kept, const std::optional<Value>& other) {
  if (!kept) kept = other;
}

}  // namespace

ParcelRecord Watch_MergedParcel(const ParcelRecord& list, const ParcelRecord& file) {
  ParcelRecord merged;
  merged.number = list.number;
  merged.addedAt = list.addedAt;

  merged.name = list.name;
  merged.company = list.company;
  merged.phone = list.phone;
  merged.pickupCode = list.pickupCode;
  Fill(merged.name, file.name);
  Fill(merged.company, file.company);
  Fill(merged.phone, file.phone);
  Fill(merged.pickupCode, file.pickupCode);
  merged.delivered = list.delivered || file.delivered;

  const bool fileCheckedLater =
      file.lastChecked && (!list.lastChecked || *file.lastChecked > *list.lastChecked);
  const ParcelRecord& later = fileCheckedLater ? file : list;
  const ParcelRecord& earlier = fileCheckedLater ? list : file;
  merged.lastChecked = later.lastChecked;
  merged.nextCheck = later.nextCheck;
  merged.failures = later.failures;
  merged.lastFailure = later.lastFailure;
  merged.awaitingPickup = later.awaitingPickup;
  merged.state = later.state;
  merged.learntCompany = later.learntCompany;
  merged.source = later.source;
  merged.tracePickupCode = later.tracePickupCode;
  Fill(merged.state, earlier.state);
  Fill(merged.learntCompany, earlier.learntCompany);
  Fill(merged.source, earlier.source);
  Fill(merged.tracePickupCode, earlier.tracePickupCode);

  // The failures may have been for want of the courier or the phone digits.
  const bool courierOrPhoneFilled = merged.company != list.company || merged.phone != list.phone;
  if (courierOrPhoneFilled) {
    merged.nextCheck = 0;
    merged.failures = 0;
  }
  return merged;
}
