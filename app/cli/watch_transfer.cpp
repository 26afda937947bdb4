/*
 * Carries out watch export and import for the command line. Export first refuses to write over the
 * list's own file. It then renders CSV or JSON and refuses a JSON document that the import's
 * limits would reject, before writing to standard output or a private file. Import comes in two
 * calls, in this order: Cli_ReadWatchImport reads and checks the file, turning any fault into one
 * sentence; Cli_WatchImport then gives the parcels to the store and reports the counts. Messages
 * go through Cli_Say; results go through Cli_Write followed by Cli_Flush.
 */
#include "watch_transfer.h"

#include <sys/stat.h>

#include <cstring>

#include "config/private_file.h"
#include "console_input.h"
#include "console_output.h"
#include "messages.h"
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
  // lstat keeps a link from counting as its target, while stat follows the database path. The two
  // are the same file only when device and inode both match. A file that does not exist yet fails
  // lstat and is never the list.
  struct stat named {};
  struct stat list {};
  return lstat(file.c_str(), &named) == 0 && !S_ISLNK(named.st_mode) &&
         stat(database.c_str(), &list) == 0 && named.st_dev == list.st_dev &&
         named.st_ino == list.st_ino;
}

// Fills the "must be %s" of a wrong-type fault; a value outside these kinds gives an empty text.
std::string KindWords(ImportValueKind kind) {
  switch (kind) {
    case ImportValueKind::String: return Cli_Local("a string");
    case ImportValueKind::Integer: return Cli_Local("an integer");
    case ImportValueKind::Boolean: return Cli_Local("true or false");
    case ImportValueKind::Object: return Cli_Local("an object");
    case ImportValueKind::Array: return Cli_Local("an array");
  }
  return {};
}

// What is wrong with the file, one whole sentence with its name in it.
std::string FaultWords(const std::string& file, const ExportReading& reading) {
  const std::string& where = reading.where;
  switch (reading.fault) {
    // No fault falls through to the general sentence at the end.
    case ImportFault::None: break;
    case ImportFault::NotUtf8:
      return Cli_Local("%s is not UTF-8 text (at byte %s)",
                       {file, std::to_string(reading.byteOffset)});
    case ImportFault::NotJson:
      return Cli_Local("%s is not JSON or is cut short (at byte %s)",
                       {file, std::to_string(reading.byteOffset)});
    case ImportFault::NotAnExport:
      // An export with no format member is named without the quoted format.
      if (reading.format.empty()) return Cli_Local("%s is not a Parcora watch-list export", {file});
      return Cli_Local("%s is not a Parcora watch-list export (its format is '%s')",
                       {file, reading.format});
    case ImportFault::NewerVersion:
      return Cli_Local("%s was written by a newer Parcora (export version %s, this one reads up to %s)",
                       {file, std::to_string(reading.version), std::to_string(WatchExportVersion)});
    case ImportFault::WrongType:
      if (reading.nullAllowed) {
        return Cli_Local("%s is damaged: %s must be %s or null",
                         {file, where, KindWords(reading.expected)});
      }
      return Cli_Local("%s is damaged: %s must be %s", {file, where, KindWords(reading.expected)});
    case ImportFault::OutOfRange: return Cli_Local("%s is damaged: %s is out of range", {file, where});
    case ImportFault::EmptyNumber: return Cli_Local("%s is damaged: %s is empty", {file, where});
    case ImportFault::ZeroInNumber:
      return Cli_Local("%s is damaged: %s holds a zero byte", {file, where});
    case ImportFault::Missing:
      // An empty `where` means the document's top level: "it has no X".
      if (where.empty()) return Cli_Local("%s is damaged: it has no %s", {file, reading.member});
      return Cli_Local("%s is damaged: %s has no %s", {file, where, reading.member});
    case ImportFault::Repeated: return Cli_Local("%s is damaged: %s is given twice", {file, where});
    case ImportFault::TooDeep:
      return Cli_Local("%s is nested deeper than an export (more than %s levels)",
                       {file, std::to_string(WatchImportMaxDepth)});
    case ImportFault::TooLong:
      return Cli_Local("%s holds a string or number longer than 1 MiB (at byte %s)",
                       {file, std::to_string(reading.byteOffset)});
    case ImportFault::TooManyParcels:
      return Cli_Local("%s holds more than %s parcels", {file, std::to_string(WatchImportMaxParcels)});
    case ImportFault::TooManyEntries:
      return Cli_Local("%s holds more than %s entries", {file, std::to_string(WatchImportMaxEntries)});
  }
  // Reached for ImportFault::None and for any value outside the listed faults.
  return Cli_Local("%s cannot be imported", {file});
}

std::string ExportText(const std::vector<ParcelRecord>& parcels, ExportFormat format,
                       bool& readableBack) {
  // CSV is not measured against the import's limits.
  readableBack = true;
  if (format == ExportFormat::Csv) return Watch_ExportCsv(parcels);
  // DEL and the C1 controls as escapes: the same document, and nothing a
  // terminal acts on when it goes to standard output.
  std::string json = Cli_JsonEscapingControls(Watch_ExportJson(parcels));
  // The byte size is that of the escaped text, because that is what gets written and later read.
  readableBack = Watch_WithinImportCounts(parcels) && json.size() <= WatchImportFileLimit;
  return json;
}

}  // namespace

int Cli_WatchExport(WatchStore& store, const WatchOptions& options, const std::string& databasePath) {
  // Standard output (an empty file name) needs no check.
  if (!options.file.empty() && IsTheList(options.file, databasePath)) {
    Cli_Say(Cli_Local("%s is the watch list itself; nothing was written", {options.file}));
    return StatusFailed;
  }
  bool readableBack = true;
  const std::string text = ExportText(store.Records(), options.format, readableBack);
  if (!readableBack) {
    // A backup that its import would refuse is found out now, not when it is needed.
    Cli_Say(Cli_Local(
        "the watch list is larger than an import reads (%s parcels, %s entries, %s MiB); nothing "
        "was written",
        {std::to_string(WatchImportMaxParcels), std::to_string(WatchImportMaxEntries),
         std::to_string(WatchImportFileLimit >> 20)}));
    return StatusFailed;
  }
  // An empty file name means standard output.
  if (options.file.empty()) {
    Cli_Write(text);
    Cli_Flush();
    return StatusDone;
  }
  const PrivateFileWrite written = Config_WritePrivateFile(options.file, text);
  switch (written.problem) {
    case PrivateWriteProblem::None: return StatusDone;
    case PrivateWriteProblem::NoFolder:
      Cli_Say(Cli_Local("cannot make the folder %s: %s",
                        {written.where, std::strerror(written.systemError)}));
      break;
    case PrivateWriteProblem::Unwritable:
      Cli_Say(Cli_Local("cannot write %s: %s", {written.where, std::strerror(written.systemError)}));
      break;
  }
  // Reached after a folder or write failure has been reported, and for any other problem value.
  return StatusFailed;
}

std::optional<std::vector<ParcelRecord>> Cli_ReadWatchImport(const WatchOptions& options) {
  std::string error;
  // Reading stops at the same limit that export measures its JSON against.
  std::optional<std::string> text = Cli_ReadFile(options.file, WatchImportFileLimit, error);
  if (!text) {
    Cli_Say(Cli_Local("%s; nothing was imported", {error}));
    return std::nullopt;
  }
  ExportReading reading = Watch_ReadExport(*text, Watch_Now());
  if (reading.fault != ImportFault::None) {
    // Says "CSV" only when JSON parsing failed and the text begins as a CSV export begins; any
    // other fault gets its own sentence.
    const bool csv = reading.fault == ImportFault::NotJson && text->starts_with(Watch_CsvStart());
    Cli_Say(Cli_Local("%s; nothing was imported",
                      {csv ? Cli_Local("%s is a CSV export; import reads JSON exports only",
                                       {options.file})
                           : FaultWords(options.file, reading)}));
    return std::nullopt;
  }
  return std::move(reading.parcels);
}

int Cli_WatchImport(WatchStore& store, const std::vector<ParcelRecord>& parcels) {
  const ImportCounts counts = store.Import(parcels);
  const std::string parcelCount = std::to_string(counts.parcels);
  const std::string entryCount = std::to_string(counts.newEntries);
  // Singular and plural are chosen separately for parcels and for entries. For example, parcels 1,
  // added 1, merged 0 and newEntries 3 print "imported 1 parcel (1 new, 0 merged), 3 new entries".
  Cli_Write(Cli_Local("imported %s (%s new, %s merged), %s\n",
                      {counts.parcels == 1 ? Cli_Local("%s parcel", {parcelCount})
                                           : Cli_Local("%s parcels", {parcelCount}),
                       std::to_string(counts.added), std::to_string(counts.merged),
                       counts.newEntries == 1 ? Cli_Local("%s new entry", {entryCount})
                                              : Cli_Local("%s new entries", {entryCount})}));
  Cli_Flush();
  return StatusDone;
}
