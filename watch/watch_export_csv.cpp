/*
 * Writes the watch list as a CSV table: Watch_ExportCsv emits the byte order mark and the Header
 * row, then for each parcel one row per stored entry, repeating the parcel's own columns on every
 * row. Each field goes through AppendRow to Watch_CsvField, which runs Cleaned on it before adding
 * the formula apostrophe and quoting. LocalTime turns stored Unix seconds into local text.
 */
#include "watch/watch_export_csv.h"

#include <ctime>
#include <string_view>

#include "couriers/courier_directory.h"
#include "query/parcel_state.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The mark and the first column's name.
constexpr std::string_view TableStart = "\xEF\xBB\xBFnumber,";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view RowEnd = "\r\n";

// Header[0] must stay "number", or TableStart, which Watch_CsvStart hands out, no longer matches
// what the table begins with.
constexpr std::string_view Header[] = {
    "number", "name", "courier", "courier name", "phone", "state", "delivered", "awaiting pickup",
    "pickup code", "last checked", "time", "entry", "first seen"};

// Well-formed UTF-8 with no control character but tab, CR and LF.
std::string Cleaned(const std::string& text) {
  // Repairing first means the loop meets only well-formed sequences, so any byte of 0x80 or more
  // other than a C2 start passes through unchanged as part of a multi-byte character.
  const std::string utf8 = Utf8_Repaired(text);
  std::string cleaned;
  cleaned.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size(); ++at) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
      cleaned += Replacement;
    } else if (byte == 0xC2 && at + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[at + 1]) <= 0x9F) {
      // A C1 control; in well-formed UTF-8 C2 is always followed by 80..BF.
      cleaned += Replacement;
      // This skips the continuation byte, so the two bytes of the C1 character become a single
      // replacement.
      ++at;
    } else {
      cleaned += utf8[at];
    }
  }
  return cleaned;
}

std::string LocalTime(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // If the seconds cannot be turned into local time, the raw number is written instead.
  if (!localtime_r(&time, &parts)) return std::to_string(seconds);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::string StateText(const std::optional<int>& state) {
  if (!state) return {};
  const std::string name = State_Name(*state);
  // A state that State_Name gives no name for is written as its number.
  return name.empty() ? std::to_string(*state) : name;
}

void AppendRow(std::string& out, std::initializer_list<std::string> fields) {
  const char* separator = "";
  for (const std::string& field : fields) {
    out += separator;
    out += Watch_CsvField(field);
    separator = ",";
  }
  out += RowEnd;
}

}  // namespace

std::string_view Watch_CsvStart() { return TableStart; }

std::string Watch_CsvField(const std::string& text) {
  std::string field = Cleaned(text);
  // Cleaned keeps tab and CR, so they can still open a field and must count here; for example -5
  // becomes '-5, which is then quoted because formula is set.
  const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
  if (formula) field.insert(0, 1, '\'');
  if (!formula && field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // Each quote is doubled, so a"b is written as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string Watch_ExportCsv(const std::vector<ParcelRecord>& parcels) {
  std::string out(ByteOrderMark);
  const char* separator = "";
  for (std::string_view name : Header) {
    out += separator;
    out += name;
    separator = ",";
  }
  out += RowEnd;
  for (const ParcelRecord& parcel : parcels) {
    // A company the user set wins over the one learnt from a check. The courier-name column stays
    // empty when the code is not in the built-in directory.
    const std::string& courier = parcel.company.empty() ? parcel.learntCompany : parcel.company;
    const Courier* known = courier.empty() ? nullptr : CourierDirectory::BuiltIn().ByKuaidi100(courier);
    const std::string delivered = parcel.delivered ? "yes" : "no";
    const std::string waiting = parcel.awaitingPickup ? "yes" : "no";
    const std::string checked = parcel.lastChecked ? LocalTime(*parcel.lastChecked) : std::string();
    auto row = [&](const std::string& time, const std::string& entry, const std::string& seen) {
      AppendRow(out, {parcel.number, parcel.name, courier, known ? known->name : std::string(),
                      parcel.phone, StateText(parcel.state), delivered, waiting,
                      parcel.pickupCode.value_or(std::string()), checked, time, entry, seen});
    };
    // Without this row, a parcel with no history would not appear in the table at all.
    if (parcel.history.empty()) row({}, {}, {});
    for (const StoredEntry& stored : parcel.history) {
      row(stored.entry.time, stored.entry.context, LocalTime(stored.firstSeen));
    }
  }
  return out;
}
