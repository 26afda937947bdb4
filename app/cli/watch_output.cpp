/*
 * Turns watch-list summaries, stored histories and check reports into what the watch commands
 * print. Lines for people are built field by field, and each field that holds stored or fetched
 * text passes through the terminal-safe helpers first. JSON documents are ordered objects, so
 * members come out in the order they are set, and each one leaves through Dump as a single line.
 * Courier names come from the built-in directory by their kuaidi100 code. A failure shows the
 * kind's fixed name and a description: localized in text, English in JSON.
 */
#include "watch_output.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "couriers/courier_directory.h"
#include "failure_words.h"
#include "messages.h"
#include "query/parcel_state.h"
#include "terminal_text.h"
#include "watch/watch_notification.h"

namespace {

using Json = nlohmann::ordered_json;

// With no state this gives "-". Otherwise it gives the state's name, or the bare number when
// State_Name has no name for it; for example, an unnamed state 42 prints "42".
std::string StateText(std::optional<int> state) {
  if (!state) return "-";
  const std::string name = State_Name(*state);
  return name.empty() ? std::to_string(*state) : name;
}

// Absent gives null; otherwise the number with its name, and the name is null when unknown.
Json StateJson(std::optional<int> state) {
  if (!state) return nullptr;
  const std::string name = State_Name(*state);
  return {{"number", *state}, {"name", name.empty() ? Json(nullptr) : Json(name)}};
}

// Uses the process's time zone; the 32 bytes hold the 19 characters of "YYYY-MM-DD HH:MM:SS" and
// the terminator.
std::string LocalTime(int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// dump(-1) puts the whole document on one line with no indentation, and the appended line break
// ends it.
std::string Dump(const Json& document) {
  // A text that is not UTF-8 (a file written by another program) comes out
  // with U+FFFD instead of ending the program.
  return Cli_JsonEscapingControls(
             document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
         "\n";
}

Json NameJson(const std::string& name) { return name.empty() ? Json(nullptr) : Json(name); }

// "kind: why", as the list and the check's standard error show a failure;
// the kind's name is the one scripts know, in every language.
std::string FailureText(const QueryFailure& failure, const std::string& number) {
  return Cli_Local("%s: %s",
                   {Failure_KindName(failure.kind), Cli_DescribeFailure(failure, number)});
}

// The message is always English, so a script gets the same words whatever language the user reads.
Json ErrorJson(const QueryFailure& failure, const std::string& number) {
  return {{"kind", Failure_KindName(failure.kind)},
          {"message", Cli_DescribeFailure(failure, number, Phrasing::English)}};
}

Json EntryJson(const ParcelTraceEntry& entry) {
  return {{"time", entry.time}, {"context", entry.context}};
}

// An empty text becomes JSON null, never "".
Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// The courier's Chinese name, where the directory knows its code.
const Courier* CourierOf(const std::string& company) {
  // An empty code skips the lookup; a code the directory lacks also gives null.
  return company.empty() ? nullptr : CourierDirectory::BuiltIn().ByKuaidi100(company);
}

// What the list and the check add to a parcel's JSON: its courier's name,
// the source that answered, and the parcel waiting for pickup with its code.
void AddCourierAndPickup(Json& item, const std::string& company, const std::string& source,
                         bool awaitingPickup, const std::optional<std::string>& pickupCode) {
  const Courier* courier = CourierOf(company);
  item["companyName"] = courier ? Json(courier->name) : Json(nullptr);
  item["source"] = TextOrNull(source);
  item["awaitingPickup"] = awaitingPickup;
  item["pickupCode"] = pickupCode ? Json(*pickupCode) : Json(nullptr);
}

}  // namespace

// Uses the notification's own title rule with the terminal-safe escaper, so the terminal and the
// notification name a parcel alike.
std::string Cli_WatchParcelTitle(const WatchedParcel& parcel) {
  return Watch_NotificationTitle(parcel, Cli_TerminalSafe);
}

std::string Cli_WatchEntryLine(const ParcelTraceEntry& entry) {
  return Cli_TerminalSafe(entry.time) + "  " + Cli_TerminalSafe(entry.context);
}

std::string Cli_WatchNotificationBody(const ParcelCheckReport& parcel) {
  return Watch_NotificationBody(parcel, Cli_TerminalSafe);
}

std::string Cli_WatchCompanyText(const std::string& company) {
  const Courier* courier = CourierOf(company);
  return courier ? courier->name : company;
}

void Cli_WriteWatchListText(const std::vector<ParcelSummary>& parcels,
                            const std::function<void(const std::string&)>& write) {
  // A batch of 256 lines is handed to `write` together; the header rides in the first batch.
  constexpr size_t LinesAtATime = 256;
  std::string text = Cli_Local(
      "NUMBER\tNAME\tCOMPANY\tSTATE\tDELIVERED\tPICKUP CODE\tLATEST TIME\tLATEST ENTRY\tLAST CHECKED"
      "\tLAST FAILURE\n");
  const std::string yes = Cli_Local("yes");
  const std::string no = Cli_Local("no");
  // Written field by field into one text that is reused for each piece.
  auto field = [&text](const std::string& value) {
    if (value.empty()) text += '-';
    else Cli_AppendTerminalSafe(text, value);
    text += '\t';
  };
  size_t lines = 0;
  for (const ParcelSummary& parcel : parcels) {
    field(parcel.number);
    field(parcel.name);
    field(Cli_WatchCompanyText(parcel.company));
    text += StateText(parcel.state);
    text += '\t';
    text += parcel.delivered ? yes : no;
    text += '\t';
    field(parcel.pickupCode.value_or(std::string()));
    field(parcel.latest ? parcel.latest->time : std::string());
    field(parcel.latest ? parcel.latest->context : std::string());
    text += parcel.lastChecked ? LocalTime(*parcel.lastChecked) : "-";
    text += '\t';
    if (parcel.lastFailure) {
      Cli_AppendTerminalSafe(text, FailureText(*parcel.lastFailure, parcel.number));
    } else {
      text += '-';
    }
    text += '\n';
    // After every 256th parcel the batch goes out and the text starts over.
    if (++lines % LinesAtATime == 0) {
      write(text);
      text.clear();
    }
  }
  // Always called, even when nothing is left. With 300 parcels the first write carries the header
  // and 256 lines, and this one the last 44. With exactly 256 parcels this write is empty, and
  // with no parcels it carries the header alone.
  write(text);
}

std::string Cli_WatchListJson(const std::vector<ParcelSummary>& parcels) {
  Json list = Json::array();
  for (const ParcelSummary& parcel : parcels) {
    Json item = Json::object();
    item["number"] = parcel.number;
    item["name"] = NameJson(parcel.name);
    // The raw code; AddCourierAndPickup adds its readable name beside it.
    item["company"] = TextOrNull(parcel.company);
    item["state"] = StateJson(parcel.state);
    item["delivered"] = parcel.delivered;
    item["latest"] = parcel.latest ? EntryJson(*parcel.latest) : Json(nullptr);
    item["lastChecked"] = parcel.lastChecked ? Json(LocalTime(*parcel.lastChecked)) : Json(nullptr);
    item["failures"] = parcel.failures;
    if (parcel.lastFailure) {
      // Present as null when the last check succeeded, so every item has the same members.
      item["lastError"] = ErrorJson(*parcel.lastFailure, parcel.number);
    } else {
      item["lastError"] = nullptr;
    }
    // Added last, so these members follow the others in each item.
    AddCourierAndPickup(item, parcel.company, parcel.source, parcel.awaitingPickup,
                        parcel.pickupCode);
    list.push_back(std::move(item));
  }
  return Dump({{"parcels", std::move(list)}});
}

// Time and text are separated by a tab here, unlike the two spaces of Cli_WatchEntryLine.
std::string Cli_WatchHistoryText(const std::vector<StoredEntry>& entries) {
  std::string text;
  for (const StoredEntry& stored : entries) {
    text += Cli_TerminalSafe(stored.entry.time) + "\t" + Cli_TerminalSafe(stored.entry.context) + "\n";
  }
  return text;
}

std::string Cli_WatchHistoryJson(const std::string& number, const std::vector<StoredEntry>& entries) {
  Json list = Json::array();
  for (const StoredEntry& stored : entries) {
    Json item = EntryJson(stored.entry);
    item["firstSeen"] = LocalTime(stored.firstSeen);
    list.push_back(std::move(item));
  }
  return Dump({{"number", number}, {"entries", std::move(list)}});
}

std::string Cli_WatchNewEntryLines(const ParcelCheckReport& parcel) {
  // The title is worked out once and starts every line. For example, two new entries give two
  // lines with the same title.
  std::string title = Cli_WatchParcelTitle(parcel.parcel);
  std::string lines;
  for (const ParcelTraceEntry& entry : parcel.newEntries) {
    lines += title + "\t" + Cli_TerminalSafe(entry.time) + "\t" + Cli_TerminalSafe(entry.context) + "\n";
  }
  return lines;
}

std::string Cli_WatchFailureMessage(const ParcelCheckReport& parcel) {
  // Only for reports that hold a failure: `failure` is dereferenced unchecked.
  const std::string failure = FailureText(*parcel.failure, parcel.parcel.number);
  // With no name the parcel's part is the number alone: "NUMBER: kind: why".
  if (parcel.parcel.name.empty()) return Cli_Local("%s: %s", {parcel.parcel.number, failure});
  return Cli_Local("%s (%s): %s", {parcel.parcel.number, parcel.parcel.name, failure});
}

std::string Cli_WatchCheckJson(const WatchCheckReport& report) {
  Json list = Json::array();
  for (const ParcelCheckReport& parcel : report.parcels) {
    Json item = Json::object();
    item["number"] = parcel.parcel.number;
    item["name"] = NameJson(parcel.parcel.name);
    Json entries = Json::array();
    for (const ParcelTraceEntry& entry : parcel.newEntries) entries.push_back(EntryJson(entry));
    item["newEntries"] = std::move(entries);
    item["state"] = StateJson(parcel.state);
    item["delivered"] = parcel.delivered;
    item["company"] = TextOrNull(parcel.company);
    AddCourierAndPickup(item, parcel.company, parcel.source, parcel.awaitingPickup,
                        parcel.pickupCode);
    // Unlike the list's "lastError", "error" appears only when this check failed.
    if (parcel.failure) {
      item["error"] = ErrorJson(*parcel.failure, parcel.parcel.number);
    }
    list.push_back(std::move(item));
  }
  return Dump({{"parcels", std::move(list)}});
}
