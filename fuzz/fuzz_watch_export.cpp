// The watch list's import reader on arbitrary text: no crash, a fault hands
// back no parcel, every parcel read has a number, and what it reads it
// writes back as an export that reads back to the same bytes.
#include <cstdlib>
#include <string_view>

#include "watch/watch_export.h"
#include "watch/watch_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ExportReading reading = Watch_ReadExport(text, 1'700'000'000);
  if (reading.fault != ImportFault::None) {
    if (!reading.parcels.empty()) std::abort();
    return 0;
  }
  for (const ParcelRecord& parcel : reading.parcels) {
    if (parcel.number.empty()) std::abort();
  }
  const std::string written = Watch_ExportJson(reading.parcels);
  const ExportReading again = Watch_ReadExport(written, 0);
  if (again.fault != ImportFault::None || Watch_ExportJson(again.parcels) != written) std::abort();
  return 0;
}
