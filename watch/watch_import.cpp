#include "watch/watch_import.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "text/utf8.h"
#include "watch/watch_export.h"

namespace {

using Json = nlohmann::json;
using Kind = ImportValueKind;

// What a value fills. An object or an array's own slot says what stands in it.
enum class Slot {
  Document, Format, Version, Parcels,
  Parcel, Number, Name, Company, LearntCompany, Phone, State, Delivered, Source, AwaitingPickup,
  PickupCode, TracePickupCode, AddedAt, LastChecked, NextCheck, Failures, LastFailure, History,
  FailureKind, FailureMessage,
  Entry, Time, Context, FirstSeen,
  Skipped,  // a member this version does not know, and everything in it
};

struct Member {
  Slot object;  // the object it is a member of
  std::string_view name;
  Slot slot;
  Kind kind;
  bool nullable;
  bool required;
};

constexpr Member memberTable[] = {
    {Slot::Document, "format", Slot::Format, Kind::String, false, true},
    {Slot::Document, "version", Slot::Version, Kind::Integer, false, true},
    {Slot::Document, "parcels", Slot::Parcels, Kind::Array, false, true},
    {Slot::Parcel, "number", Slot::Number, Kind::String, false, true},
    {Slot::Parcel, "name", Slot::Name, Kind::String, false, false},
    {Slot::Parcel, "company", Slot::Company, Kind::String, false, false},
    {Slot::Parcel, "learntCompany", Slot::LearntCompany, Kind::String, false, false},
    {Slot::Parcel, "phone", Slot::Phone, Kind::String, false, false},
    {Slot::Parcel, "state", Slot::State, Kind::Integer, true, false},
    {Slot::Parcel, "delivered", Slot::Delivered, Kind::Boolean, false, false},
    {Slot::Parcel, "source", Slot::Source, Kind::String, false, false},
    {Slot::Parcel, "awaitingPickup", Slot::AwaitingPickup, Kind::Boolean, false, false},
    {Slot::Parcel, "pickupCode", Slot::PickupCode, Kind::String, true, false},
    {Slot::Parcel, "tracePickupCode", Slot::TracePickupCode, Kind::String, true, false},
    {Slot::Parcel, "addedAt", Slot::AddedAt, Kind::Integer, false, false},
    {Slot::Parcel, "lastChecked", Slot::LastChecked, Kind::Integer, true, false},
    {Slot::Parcel, "nextCheck", Slot::NextCheck, Kind::Integer, false, false},
    {Slot::Parcel, "failures", Slot::Failures, Kind::Integer, false, false},
    {Slot::Parcel, "lastFailure", Slot::LastFailure, Kind::Object, true, false},
    {Slot::Parcel, "history", Slot::History, Kind::Array, false, false},
    {Slot::LastFailure, "kind", Slot::FailureKind, Kind::String, false, true},
    {Slot::LastFailure, "message", Slot::FailureMessage, Kind::String, false, false},
    {Slot::Entry, "time", Slot::Time, Kind::String, false, true},
    {Slot::Entry, "context", Slot::Context, Kind::String, false, true},
    {Slot::Entry, "firstSeen", Slot::FirstSeen, Kind::Integer, false, false},
};
static_assert(std::size(memberTable) <= 64, "one bit per member in Frame::seen");

constexpr int kUnknownMember = -1;

// What the parser met; a float is never one of the export's values.
enum class Given { Null, String, Integer, Float, Boolean, Object, Array };

bool Matches(Given given, Kind kind) {
  switch (kind) {
    case Kind::String: return given == Given::String;
    case Kind::Integer: return given == Given::Integer;
    case Kind::Boolean: return given == Given::Boolean;
    case Kind::Object: return given == Given::Object;
    case Kind::Array: return given == Given::Array;
  }
  return false;
}

// An open object or array.
struct Frame {
  Slot slot;
  bool array = false;
  size_t count = 0;            // array: the items begun so far
  std::string key{};           // object: the member whose value comes or is read
  int member = kUnknownMember;  // object: its row in memberTable
  uint64_t seen = 0;           // object: the members met, a bit per row
};

// The events of nlohmann's SAX parser, which walks the text without
// recursion. Returning false ends the reading with the fault set.
class ExportHandler {
 public:
  ExportHandler(ExportReading& reading, int64_t now) : reading_(reading), now_(now) {}

  bool null() { return Value(Given::Null).has_value(); }
  bool boolean(bool value) {
    std::optional<Slot> slot = Value(Given::Boolean);
    if (!slot) return false;
    if (*slot == Slot::Delivered) CurrentParcel().delivered = value;
    else if (*slot == Slot::AwaitingPickup) CurrentParcel().awaitingPickup = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) { return Integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      std::optional<Slot> slot = Value(Given::Integer);
      return slot && (*slot == Slot::Skipped || Fail(ImportFault::OutOfRange));
    }
    return Integer(static_cast<int64_t>(value));
  }
  bool number_float(Json::number_float_t, const Json::string_t&) {
    return Value(Given::Float).has_value();
  }
  bool string(Json::string_t& value) {
    std::optional<Slot> slot = Value(Given::String);
    if (!slot) return false;
    return String(*slot, value);
  }
  bool binary(Json::binary_t&) { return false; }  // never part of JSON text

  bool start_object(std::size_t) {
    std::optional<Slot> slot = Value(Given::Object);
    if (!slot || !Deeper()) return false;
    if (*slot == Slot::Parcel) {
      ParcelRecord& parcel = reading_.parcels.emplace_back();
      parcel.addedAt = now_;
    } else if (*slot == Slot::Entry) {
      CurrentParcel().history.push_back({{}, now_});
    } else if (*slot == Slot::LastFailure) {
      CurrentParcel().lastFailure.emplace();
    }
    frames_.push_back({*slot});
    return true;
  }
  bool start_array(std::size_t) {
    std::optional<Slot> slot = Value(Given::Array);
    if (!slot || !Deeper()) return false;
    frames_.push_back({*slot, true});
    return true;
  }
  bool end_object() {
    const Frame& frame = frames_.back();
    for (size_t row = 0; row < std::size(memberTable); ++row) {
      const Member& member = memberTable[row];
      if (member.object != frame.slot || !member.required || (frame.seen >> row & 1) != 0) continue;
      // An object without the format's name is no export at all.
      if (member.slot == Slot::Format) return Fail(ImportFault::NotAnExport);
      reading_.member = member.name;
      return Fail(ImportFault::Missing, frames_.size() - 1);
    }
    frames_.pop_back();
    return true;
  }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool key(Json::string_t& name) {
    Frame& frame = frames_.back();
    if (frame.slot == Slot::Skipped) return true;
    frame.key = name;
    frame.member = kUnknownMember;
    for (size_t row = 0; row < std::size(memberTable); ++row) {
      if (memberTable[row].object != frame.slot || memberTable[row].name != name) continue;
      if ((frame.seen >> row & 1) != 0) return Fail(ImportFault::Repeated);
      frame.seen |= uint64_t{1} << row;
      frame.member = static_cast<int>(row);
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    reading_.byteOffset = position;
    reading_.fault = ImportFault::NotJson;
    return false;
  }

 private:
  ParcelRecord& CurrentParcel() { return reading_.parcels.back(); }
  StoredEntry& CurrentEntry() { return CurrentParcel().history.back(); }

  // The path to the value the first `levels` frames lead to.
  std::string PathTo(size_t levels) const {
    std::string path;
    for (size_t i = 0; i < levels; ++i) {
      const Frame& frame = frames_[i];
      if (frame.array) {
        path += "[" + std::to_string(frame.count - 1) + "]";
      } else {
        if (i > 0) path += '.';
        path += frame.key;
      }
    }
    return path;
  }

  // Sets the fault at the value the first `levels` frames lead to; false.
  bool Fail(ImportFault fault, std::optional<size_t> levels = std::nullopt) {
    reading_.fault = fault;
    reading_.where = PathTo(levels.value_or(frames_.size()));
    return false;
  }

  bool WrongType(Kind expected, bool nullAllowed) {
    reading_.expected = expected;
    reading_.nullAllowed = nullAllowed;
    return Fail(ImportFault::WrongType);
  }

  bool Deeper() {
    if (frames_.size() < WatchImportMaxDepth) return true;
    reading_.fault = ImportFault::TooDeep;
    return false;
  }

  // The slot the value that begins fills, once its kind is checked and the
  // counts allow it; nothing when the reading ends.
  std::optional<Slot> Value(Given given) {
    if (frames_.empty()) {
      // Only an object can be an export.
      if (given != Given::Object) {
        Fail(ImportFault::NotAnExport);
        return std::nullopt;
      }
      return Slot::Document;
    }
    Frame& frame = frames_.back();
    if (frame.slot == Slot::Skipped) return Slot::Skipped;
    if (frame.array) {
      ++frame.count;
      if (frame.slot == Slot::Parcels && frame.count > WatchImportMaxParcels) {
        Fail(ImportFault::TooManyParcels);
        return std::nullopt;
      }
      if (frame.slot == Slot::History && ++entries_ > WatchImportMaxEntries) {
        Fail(ImportFault::TooManyEntries);
        return std::nullopt;
      }
      if (given != Given::Object) {
        WrongType(Kind::Object, false);
        return std::nullopt;
      }
      return frame.slot == Slot::Parcels ? Slot::Parcel : Slot::Entry;
    }
    if (frame.member == kUnknownMember) return Slot::Skipped;
    const Member& member = memberTable[frame.member];
    if (!Matches(given, member.kind) && !(given == Given::Null && member.nullable)) {
      WrongType(member.kind, member.nullable);
      return std::nullopt;
    }
    // A null leaves the member as a new parcel has it.
    if (given == Given::Null) return Slot::Skipped;
    return member.slot;
  }

  bool Integer(int64_t value) {
    std::optional<Slot> slot = Value(Given::Integer);
    if (!slot) return false;
    switch (*slot) {
      case Slot::Version:
        if (value < 1) return Fail(ImportFault::OutOfRange);
        if (value > WatchExportVersion) {
          reading_.version = value;
          return Fail(ImportFault::NewerVersion);
        }
        break;
      case Slot::State:
        if (value < 0 || value > 14) return Fail(ImportFault::OutOfRange);
        CurrentParcel().state = static_cast<int>(value);
        break;
      case Slot::Failures:
        if (value < 0) return Fail(ImportFault::OutOfRange);
        CurrentParcel().failures = value;
        break;
      case Slot::AddedAt: CurrentParcel().addedAt = value; break;
      case Slot::LastChecked: CurrentParcel().lastChecked = value; break;
      case Slot::NextCheck: CurrentParcel().nextCheck = value; break;
      case Slot::FirstSeen: CurrentEntry().firstSeen = value; break;
      default: break;
    }
    return true;
  }

  bool String(Slot slot, std::string& value) {
    switch (slot) {
      case Slot::Format:
        if (value != WatchExportFormat) {
          reading_.format = std::move(value);
          return Fail(ImportFault::NotAnExport);
        }
        break;
      case Slot::Number:
        if (value.empty()) return Fail(ImportFault::EmptyNumber);
        // No command line can name such a parcel.
        if (value.find('\0') != std::string::npos) return Fail(ImportFault::ZeroInNumber);
        CurrentParcel().number = std::move(value);
        break;
      case Slot::Name: CurrentParcel().name = std::move(value); break;
      case Slot::Company: CurrentParcel().company = std::move(value); break;
      case Slot::LearntCompany: CurrentParcel().learntCompany = std::move(value); break;
      case Slot::Phone: CurrentParcel().phone = std::move(value); break;
      case Slot::Source: CurrentParcel().source = std::move(value); break;
      case Slot::PickupCode: CurrentParcel().pickupCode = std::move(value); break;
      case Slot::TracePickupCode: CurrentParcel().tracePickupCode = std::move(value); break;
      case Slot::FailureKind: CurrentParcel().lastFailure->kind = std::move(value); break;
      case Slot::FailureMessage: CurrentParcel().lastFailure->message = std::move(value); break;
      case Slot::Time: CurrentEntry().entry.time = std::move(value); break;
      case Slot::Context: CurrentEntry().entry.context = std::move(value); break;
      default: break;
    }
    return true;
  }

  ExportReading& reading_;
  const int64_t now_;
  std::vector<Frame> frames_;
  size_t entries_ = 0;
};

// Where a string or a number longer than WatchImportMaxToken begins, if
// one does. Only as much of JSON is read as tells a string (with its
// escapes) from what stands between strings; the parser reads the rest.
std::optional<size_t> LongTokenAt(std::string_view json) {
  constexpr std::string_view NumberBytes = "0123456789+-.eE";
  bool inString = false;
  bool escaped = false;
  size_t start = 0;
  bool inNumber = false;
  for (size_t at = 0; at < json.size(); ++at) {
    const char c = json[at];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      inNumber = false;
      start = at;
    } else if (NumberBytes.find(c) != std::string_view::npos) {
      if (!inNumber) start = at;
      inNumber = true;
    } else {
      inNumber = false;
    }
    if ((inString || inNumber) && at - start >= WatchImportMaxToken) return start;
  }
  return std::nullopt;
}

}  // namespace

ExportReading Watch_ReadExport(std::string_view json, int64_t now) {
  ExportReading reading;
  // The parser keeps growing copies of the token it reads, several times its
  // size: a token is held to its limit before the parser sees it.
  if (std::optional<size_t> at = LongTokenAt(json)) {
    reading.fault = ImportFault::TooLong;
    reading.byteOffset = *at;
    return reading;
  }
  ExportHandler handler(reading, now);
  const bool read = Json::sax_parse(json.data(), json.data() + json.size(), &handler);
  // The parser stops at the first byte that is not UTF-8; a text that ends
  // within a character is cut short rather.
  if (reading.fault == ImportFault::NotJson && reading.byteOffset < json.size() &&
      !Utf8_IsWellFormed(json.substr(0, reading.byteOffset))) {
    reading.fault = ImportFault::NotUtf8;
  }
  if (!read || reading.fault != ImportFault::None) {
    if (reading.fault == ImportFault::None) reading.fault = ImportFault::NotJson;
    reading.parcels.clear();
    reading.parcels.shrink_to_fit();
  }
  return reading;
}
