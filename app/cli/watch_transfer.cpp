#include "watch_transfer.h"

#include <sys/stat.h>

#include <cstring>

#include "config/private_file.h"
#include "console_input.h"
#include "console_output.h"
#include "terminal_text.h"
#include "watch/watch_check.h"
#include "watch/watch_export.h"
#include "watch/watch_export_csv.h"
#include "watch/watch_import.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusFailed = 1;

// Whether writing `file` would put the export in the list's place: the
// name is the list's file itself (a symbolic link named so would only be
// replaced, its target left alone).
bool IsTheList(const std::string& file, const std::string& database) {
  struct stat named {};
  struct stat list {};
  return lstat(file.c_str(), &named) == 0 && !S_ISLNK(named.st_mode) &&
         stat(database.c_str(), &list) == 0 && named.st_dev == list.st_dev &&
         named.st_ino == list.st_ino;
}

std::string Counted(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string KindWords(ImportValueKind kind) {
  switch (kind) {
    case ImportValueKind::String: return "a string";
    case ImportValueKind::Integer: return "an integer";
    case ImportValueKind::Boolean: return "true or false";
    case ImportValueKind::Object: return "an object";
    case ImportValueKind::Array: return "an array";
  }
  return {};
}

// What is wrong with the file, after its name.
std::string FaultWords(const ExportReading& reading) {
  const std::string& where = reading.where;
  switch (reading.fault) {
    case ImportFault::None: break;
    case ImportFault::NotUtf8:
      return "is not UTF-8 text (at byte " + std::to_string(reading.byteOffset) + ")";
    case ImportFault::NotJson:
      return "is not JSON or is cut short (at byte " + std::to_string(reading.byteOffset) + ")";
    case ImportFault::NotAnExport:
      if (reading.format.empty()) return "is not a Parcora watch-list export";
      return "is not a Parcora watch-list export (its format is '" + reading.format + "')";
    case ImportFault::NewerVersion:
      return "was written by a newer Parcora (export version " + std::to_string(reading.version) +
             ", this one reads up to " + std::to_string(WatchExportVersion) + ")";
    case ImportFault::WrongType:
      return "is damaged: " + where + " must be " + KindWords(reading.expected) +
             (reading.nullAllowed ? " or null" : "");
    case ImportFault::OutOfRange: return "is damaged: " + where + " is out of range";
    case ImportFault::EmptyNumber: return "is damaged: " + where + " is empty";
    case ImportFault::ZeroInNumber: return "is damaged: " + where + " holds a zero byte";
    case ImportFault::Missing:
      return "is damaged: " + (where.empty() ? std::string("it") : where) + " has no " + reading.member;
    case ImportFault::Repeated: return "is damaged: " + where + " is given twice";
    case ImportFault::TooDeep:
      return "is nested deeper than an export (more than " + std::to_string(WatchImportMaxDepth) +
             " levels)";
    case ImportFault::TooLong:
      return "holds a string or number longer than 1 MiB (at byte " +
             std::to_string(reading.byteOffset) + ")";
    case ImportFault::TooManyParcels:
      return "holds more than " + std::to_string(WatchImportMaxParcels) + " parcels";
    case ImportFault::TooManyEntries:
      return "holds more than " + std::to_string(WatchImportMaxEntries) + " entries";
  }
  return "cannot be imported";
}

std::string ExportText(const std::vector<ParcelRecord>& parcels, ExportFormat format,
                       bool& readableBack) {
  readableBack = true;
  if (format == ExportFormat::Csv) return Watch_ExportCsv(parcels);
  // DEL and the C1 controls as escapes: the same document, and nothing a
  // terminal acts on when it goes to standard output.
  std::string json = Cli_JsonEscapingControls(Watch_ExportJson(parcels));
  readableBack = Watch_WithinImportCounts(parcels) && json.size() <= WatchImportFileLimit;
  return json;
}

}  // namespace

int Cli_WatchExport(WatchStore& store, const WatchOptions& options, const std::string& databasePath) {
  if (!options.file.empty() && IsTheList(options.file, databasePath)) {
    Cli_Say(options.file + " is the watch list itself; nothing was written");
    return StatusFailed;
  }
  bool readableBack = true;
  const std::string text = ExportText(store.Records(), options.format, readableBack);
  if (!readableBack) {
    // A backup that its import would refuse is found out now, not when it is needed.
    Cli_Say("the watch list is larger than an import reads (" +
            std::to_string(WatchImportMaxParcels) + " parcels, " +
            std::to_string(WatchImportMaxEntries) + " entries, " +
            std::to_string(WatchImportFileLimit >> 20) + " MiB); nothing was written");
    return StatusFailed;
  }
  if (options.file.empty()) {
    Cli_Write(text);
    Cli_Flush();
    return StatusDone;
  }
  const PrivateFileWrite written = Config_WritePrivateFile(options.file, text);
  switch (written.problem) {
    case PrivateWriteProblem::None: return StatusDone;
    case PrivateWriteProblem::NoFolder:
      Cli_Say("cannot make the folder " + written.where + ": " + std::strerror(written.systemError));
      break;
    case PrivateWriteProblem::Unwritable:
      Cli_Say("cannot write " + written.where + ": " + std::strerror(written.systemError));
      break;
  }
  return StatusFailed;
}

std::optional<std::vector<ParcelRecord>> Cli_ReadWatchImport(const WatchOptions& options) {
  std::string error;
  std::optional<std::string> text = Cli_ReadFile(options.file, WatchImportFileLimit, error);
  if (!text) {
    Cli_Say(error + "; nothing was imported");
    return std::nullopt;
  }
  ExportReading reading = Watch_ReadExport(*text, Watch_Now());
  if (reading.fault != ImportFault::None) {
    const bool csv = reading.fault == ImportFault::NotJson && text->starts_with(Watch_CsvStart());
    Cli_Say(options.file + " " +
            (csv ? std::string("is a CSV export; import reads JSON exports only") : FaultWords(reading)) +
            "; nothing was imported");
    return std::nullopt;
  }
  return std::move(reading.parcels);
}

int Cli_WatchImport(WatchStore& store, const std::vector<ParcelRecord>& parcels) {
  const ImportCounts counts = store.Import(parcels);
  Cli_Write("imported " + Counted(counts.parcels, "parcel", "parcels") + " (" +
            std::to_string(counts.added) + " new, " + std::to_string(counts.merged) +
            " merged), " + Counted(counts.newEntries, "new entry", "new entries") + "\n");
  Cli_Flush();
  return StatusDone;
}
