#include "watch_command.h"

#include <cstring>
#include <memory>

#include "console_output.h"
#include "couriers/courier_directory.h"
#include "messages.h"
#include "notify/desktop_notifier.h"
#include "source_choice.h"
#include "watch/watch_check.h"
#include "watch/watch_database.h"
#include "watch/watch_parcel_query.h"
#include "watch/watch_paths.h"
#include "watch/watch_store.h"
#include "watch_from_text.h"
#include "watch_options.h"
#include "watch_output.h"
#include "watch_transfer.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUsageError = 2;

// Each piece shown at once, so what was printed is what a check stopped
// midway has kept.
void Print(const std::string& text) {
  Cli_Write(text);
  Cli_Flush();
}

// A courier named by its name or alias ("顺丰", "SF") is kept by its code, so
// every reader of the list finds the same courier; a value the directory does
// not know is kept as given.
std::optional<std::string> StoredCompany(const std::optional<std::string>& given) {
  if (!given) return given;
  const Courier* courier = CourierDirectory::BuiltIn().Find(*given);
  if (!courier || courier->kuaidi100Code.empty()) return given;
  return courier->kuaidi100Code;
}

std::string RefusalWords(const WatchDatabaseRefused& refused) {
  const std::string& path = refused.Path();
  switch (refused.Kind()) {
    case WatchRefusal::Unreadable:
      return Cli_Local("%s cannot be read: %s; it was left as it was",
                       {path, std::strerror(refused.SystemError())});
    case WatchRefusal::NotRegular:
      return Cli_Local("%s is not a regular file; it was left as it was", {path});
    case WatchRefusal::NotSqlite:
      return Cli_Local("%s is not a watch list (not an SQLite database); it was left as it was",
                       {path});
    case WatchRefusal::Damaged:
      return Cli_Local("%s is damaged (%s); it was left as it was", {path, refused.Detail()});
    case WatchRefusal::OtherProgram:
      return Cli_Local(
          "%s is an SQLite database of another program, not a watch list; it was left as it was",
          {path});
    case WatchRefusal::NewerSchema:
      return Cli_Local(
          "%s was written by a newer Parcora (schema version %s, this one knows up to %s); it was "
          "left as it was",
          {path, std::to_string(refused.SchemaVersion()), std::to_string(WatchSchemaVersion)});
  }
  return refused.what();
}

int Add(WatchStore& store, const WatchOptions& options,
        const std::optional<MessageReading>& message) {
  if (message) return Cli_AddFromMessage(store, *message, options, Watch_Now());
  store.AddOrUpdate(options.number, {options.name, StoredCompany(options.company), options.phone},
                    Watch_Now());
  return StatusDone;
}

int Remove(WatchStore& store, const WatchOptions& options) {
  if (store.Remove(options.number)) return StatusDone;
  Cli_Say(Cli_Local("%s is not on the watch list", {options.number}));
  return StatusFailed;
}

int List(WatchStore& store, const WatchOptions& options) {
  std::vector<ParcelSummary> parcels = store.List();
  if (options.json) {
    Print(Cli_WatchListJson(parcels));
  } else {
    Cli_WriteWatchListText(parcels, [](const std::string& text) { Cli_Write(text); });
    Cli_Flush();
  }
  return StatusDone;
}

int History(WatchStore& store, const WatchOptions& options) {
  auto entries = store.History(options.number);
  if (!entries) {
    Cli_Say(Cli_Local("%s is not on the watch list", {options.number}));
    return StatusFailed;
  }
  Print(options.json ? Cli_WatchHistoryJson(options.number, *entries) : Cli_WatchHistoryText(*entries));
  return StatusDone;
}

// Notifications for one check: the first one that cannot be shown says why
// on standard error, and the check goes on without them.
class CheckNotifications {
 public:
  void Show(const ParcelCheckReport& parcel) {
    if (gaveUp_ || parcel.newEntries.empty()) return;
    std::string error;
    if (!notifier_.Show(Cli_WatchParcelTitle(parcel.parcel), Cli_WatchNotificationBody(parcel),
                        error)) {
      Cli_Say(Cli_Local("no desktop notification: %s", {error}));
      gaveUp_ = true;
    }
  }

 private:
  DesktopNotifier notifier_;
  bool gaveUp_ = false;
};

int Check(WatchStore& store, const QueryOptions& queryOptions, const WatchOptions& options) {
  WatchCheckOptions checkOptions;
  checkOptions.politeness = Watch_Politeness(queryOptions);
  std::unique_ptr<CheckNotifications> notifications;
  if (options.notify) notifications = std::make_unique<CheckNotifications>();

  const ParcelQuery query = Watch_ParcelQuery(queryOptions);
  WatchCheckReport report = Watch_Check(store, query, checkOptions, [&](const ParcelCheckReport& parcel) {
    // Each parcel as soon as it is stored, so what was printed is what a
    // check stopped midway has kept.
    if (!options.json) Print(Cli_WatchNewEntryLines(parcel));
    if (parcel.failure) Cli_Say(Cli_WatchFailureMessage(parcel));
    if (notifications) notifications->Show(parcel);
  });
  if (options.json) Print(Cli_WatchCheckJson(report));
  return report.AnyFailed() ? StatusFailed : StatusDone;
}

// The file and, for a command that writes, the folders it goes in; a
// command that only reads finds a missing list empty and makes nothing.
std::optional<std::string> DatabasePath(const WatchOptions& options, bool writes) {
  if (options.database) return options.database;
  std::optional<std::string> path = Watch_DefaultDatabasePath();
  if (!path) {
    Cli_Say(Cli_Local("neither XDG_DATA_HOME nor HOME is set; give the watch list with --db PATH"));
    return std::nullopt;
  }
  std::string error;
  if (writes && !Watch_CreateParentDirectories(*path, error)) {
    Cli_Say(error);
    return std::nullopt;
  }
  return path;
}

}  // namespace

int Cli_RunWatch(const std::vector<std::string>& arguments) {
  WatchParseResult parsed = Cli_ParseWatch(arguments);
  if (parsed.options.help) {
    Cli_Write(Cli_WatchUsageText());
    return StatusDone;
  }
  const WatchOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    Cli_Say(Cli_Local("%s (see watch --help)", {parsed.error}));
    return StatusUsageError;
  }

  // The services are chosen and a message is read first: what makes that
  // fail is found before the watch list is touched.
  QueryOptions queryOptions;
  if (options.command == WatchCommand::Check) {
    std::string error;
    std::optional<std::vector<SourceSettings>> sources =
        Cli_ChosenSources(options.sources, options.backend, options.service, error);
    if (!sources) {
      Cli_Say(error);
      return StatusUsageError;
    }
    queryOptions.sources = std::move(*sources);
  }
  std::optional<MessageReading> message;
  if (options.fromText) {
    int status = StatusFailed;
    message = Cli_ReadWatchMessage(options, status);
    if (!message) return status;
  }

  // An import's file is understood whole before the list is opened.
  std::optional<std::vector<ParcelRecord>> imported;
  if (options.command == WatchCommand::Import) {
    imported = Cli_ReadWatchImport(options);
    if (!imported) return StatusFailed;
  }

  const bool writes = options.command != WatchCommand::List &&
                      options.command != WatchCommand::History &&
                      options.command != WatchCommand::Export;
  std::optional<std::string> path = DatabasePath(options, writes);
  if (!path) return StatusFailed;
  try {
    WatchStore store(*path, writes ? WatchAccess::Write : WatchAccess::Read);
    switch (options.command) {
      case WatchCommand::Add: return Add(store, options, message);
      case WatchCommand::Remove: return Remove(store, options);
      case WatchCommand::List: return List(store, options);
      case WatchCommand::History: return History(store, options);
      case WatchCommand::Check: return Check(store, queryOptions, options);
      case WatchCommand::Export: return Cli_WatchExport(store, options, *path);
      case WatchCommand::Import: return Cli_WatchImport(store, *imported);
    }
  } catch (const WatchDatabaseRefused& refused) {
    Cli_Say(RefusalWords(refused));
  } catch (const SqlError& error) {
    if (error.IsDamage()) {
      Cli_Say(Cli_Local("%s is damaged (%s); it was left as it was", {*path, error.what()}));
    } else {
      Cli_Say(Cli_Local("the watch list %s: %s (in: %s)",
                        {*path, error.what(), error.Statement()}));
    }
  }
  return StatusFailed;
}
