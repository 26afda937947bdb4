#include "window/number_memory.h"

#include <exception>
#include <filesystem>
#include <map>
#include <utility>

#include "watch/watch_check.h"
#include "watch/watch_store.h"
#include "window/window_settings.h"

namespace {

std::map<std::string, RememberedNumber>& Numbers() {
  static std::map<std::string, RememberedNumber> numbers;
  return numbers;
}

// Stores the changes when the number is on the watch list. A list that is
// not there is not created, and one that cannot be used is left as it is.
bool StoreOnWatchList(const std::string& number, const ParcelChanges& changes) {
  const std::string& path = Window_Settings().watchListPath;
  std::error_code ignored;
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return false;
  try {
    WatchStore store(path, WatchAccess::Write);
    for (const ParcelSummary& parcel : store.List()) {
      if (parcel.number != number) continue;
      store.AddOrUpdate(number, changes, Watch_Now());
      return true;
    }
  } catch (const std::exception&) {
    // The run remembers them all the same.
  }
  return false;
}

}  // namespace

RememberedNumber Window_RememberedNumber(const std::string& number) {
  const auto found = Numbers().find(number);
  return found == Numbers().end() ? RememberedNumber{} : found->second;
}

bool Window_RememberPhone(const std::string& number, const std::string& digits) {
  Numbers()[number].phone = digits;
  ParcelChanges changes;
  changes.phone = digits;
  return StoreOnWatchList(number, changes);
}

bool Window_RememberCompany(const std::string& number, const std::optional<std::string>& company) {
  Numbers()[number].company = company;
  ParcelChanges changes;
  changes.company = company.value_or(std::string());
  return StoreOnWatchList(number, changes);
}

void Window_RememberCandidates(const std::string& number,
                               std::vector<CompanyCandidate> candidates) {
  if (candidates.empty()) return;
  Numbers()[number].candidates = std::move(candidates);
}

void Window_ForgetNumbers() { Numbers().clear(); }
