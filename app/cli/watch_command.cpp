#include "watch_command.h"

#include <cstdio>
#include <memory>

#include "notify/desktop_notifier.h"
#include "parcel_query_factory.h"
#include "terminal_text.h"
#include "text/code_page.h"
#include "watch/watch_check.h"
#include "watch/watch_paths.h"
#include "watch/watch_store.h"
#include "watch_options.h"
#include "watch_output.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUsageError = 2;

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void Complain(const std::string& message) {
  std::string line = "parcora-query: " + Cli_TerminalSafe(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::optional<Text> ToCore(const std::optional<std::string>& utf8) {
  if (!utf8) return std::nullopt;
  return Code_Utf8ToAnsi(*utf8);
}

int Add(WatchStore& store, const WatchOptions& options) {
  store.AddOrUpdate(Code_Utf8ToAnsi(options.number),
                    {ToCore(options.name), ToCore(options.company), ToCore(options.phone)},
                    Watch_Now());
  return StatusDone;
}

int Remove(WatchStore& store, const WatchOptions& options) {
  if (store.Remove(Code_Utf8ToAnsi(options.number))) return StatusDone;
  Complain(options.number + " is not on the watch list");
  return StatusFailed;
}

int List(WatchStore& store, const WatchOptions& options) {
  std::vector<ParcelSummary> parcels = store.List();
  if (options.json) {
    Print(Cli_WatchListJson(parcels));
  } else {
    Cli_WriteWatchListText(parcels, [](const std::string& text) {
      std::fwrite(text.data(), 1, text.size(), stdout);
    });
    std::fflush(stdout);
  }
  return StatusDone;
}

int History(WatchStore& store, const WatchOptions& options) {
  Text number = Code_Utf8ToAnsi(options.number);
  auto entries = store.History(number);
  if (!entries) {
    Complain(options.number + " is not on the watch list");
    return StatusFailed;
  }
  Print(options.json ? Cli_WatchHistoryJson(number, *entries) : Cli_WatchHistoryText(*entries));
  return StatusDone;
}

// Notifications for one check: the first one that cannot be shown says why
// on standard error, and the check goes on without them.
class CheckNotifications {
 public:
  void Show(const ParcelCheckReport& parcel) {
    if (gaveUp_ || parcel.newEntries.empty()) return;
    // The newest of the new entries is the last stored (oldest first).
    std::string body = Cli_WatchEntryLine(parcel.newEntries.back());
    std::string error;
    if (!notifier_.Show(Cli_WatchParcelTitle(parcel.parcel), body, error)) {
      Complain("no desktop notification: " + error);
      gaveUp_ = true;
    }
  }

 private:
  DesktopNotifier notifier_;
  bool gaveUp_ = false;
};

int Check(WatchStore& store, const ParcelQuery& query, const WatchOptions& options) {
  WatchCheckOptions checkOptions;
  checkOptions.politeness =
      options.service ? Politeness::CustomService : Politeness::BuiltInService;
  std::unique_ptr<CheckNotifications> notifications;
  if (options.notify) notifications = std::make_unique<CheckNotifications>();

  WatchCheckReport report = Watch_Check(store, query, checkOptions, [&](const ParcelCheckReport& parcel) {
    // Each parcel as soon as it is stored, so what was printed is what a
    // check stopped midway has kept.
    if (!options.json) Print(Cli_WatchNewEntryLines(parcel));
    if (!parcel.succeeded) {
      std::string line = Cli_WatchFailureLine(parcel);
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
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
    Complain("neither XDG_DATA_HOME nor HOME is set; give the watch list with --db PATH");
    return std::nullopt;
  }
  std::string error;
  if (writes && !Watch_CreateParentDirectories(*path, error)) {
    Complain(error);
    return std::nullopt;
  }
  return path;
}

}  // namespace

int Cli_RunWatch(const std::vector<std::string>& arguments) {
  WatchParseResult parsed = Cli_ParseWatch(arguments);
  if (parsed.options.help) {
    std::fputs(Cli_WatchUsageText().c_str(), stdout);
    return StatusDone;
  }
  const WatchOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    Complain(parsed.error + " (see watch --help)");
    return StatusUsageError;
  }

  // The query is made first: what makes it fail is a usage error, found
  // before the watch list is touched.
  ParcelQuery query;
  if (options.command == WatchCommand::Check) {
    std::string error;
    query = Cli_MakeParcelQuery(options.backend, options.service, &error);
    if (!query) {
      Complain(error);
      return StatusUsageError;
    }
  }

  const bool writes =
      options.command != WatchCommand::List && options.command != WatchCommand::History;
  std::optional<std::string> path = DatabasePath(options, writes);
  if (!path) return StatusFailed;
  try {
    WatchStore store(*path, writes ? WatchAccess::Write : WatchAccess::Read);
    switch (options.command) {
      case WatchCommand::Add: return Add(store, options);
      case WatchCommand::Remove: return Remove(store, options);
      case WatchCommand::List: return List(store, options);
      case WatchCommand::History: return History(store, options);
      case WatchCommand::Check: return Check(store, query, options);
    }
  } catch (const WatchDatabaseRefused& refused) {
    Complain(refused.what());
  } catch (const SqlError& error) {
    if (error.IsDamage()) {
      Complain(*path + " is damaged (" + error.what() + "); it was left as it was");
    } else {
      Complain("the watch list " + *path + ": " + error.what() + " (in: " + error.Statement() + ")");
    }
  }
  return StatusFailed;
}
