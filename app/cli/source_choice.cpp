#include "source_choice.h"

#include "official_credentials.h"

namespace {

constexpr int WebPollingFloor = 30'000;
constexpr int OfficialPollingFloor = 1'800'000;

std::string Place(const SourceChoice& choice) {
  const SourcesFileError& error = choice.fileError;
  std::string place = choice.filePath;
  if (error.line > 0) place += ":" + std::to_string(error.line);
  return place;
}

std::string DescribeFileError(const SourceChoice& choice) {
  const SourcesFileError& error = choice.fileError;
  const std::string at = Place(choice) + ": ";
  const std::string key = "'" + error.key + "'";
  switch (error.problem) {
    case SourcesProblem::None:
      break;
    case SourcesProblem::FileRefused:
      return Cli_DescribeFileRefusal(choice.filePath, error.fileProblem, error.systemError);
    case SourcesProblem::Syntax:
      return at + "not TOML: " + error.detail;
    case SourcesProblem::UnknownSource:
      return at + key + " names no source (kuaidi100, kdniao, kuaidi100-official)";
    case SourcesProblem::UnknownKey:
      return at + "unknown key " + key;
    case SourcesProblem::WrongType:
      return at + key + " has a value of the wrong type";
    case SourcesProblem::BadBase:
      return at + key + " must be an http:// or https:// address with no path";
    case SourcesProblem::BadRequestType:
      return at + key + " must be 8001 or 1002";
    case SourcesProblem::DuplicateSource:
      return at + key + " names a source twice";
    case SourcesProblem::NoSource:
      return at + "no source to ask";
    case SourcesProblem::NotInOrder:
      return at + "the section [" + error.key + "] is not in 'order'";
  }
  return at + "cannot be used";
}

}  // namespace

std::string Cli_DescribeSourceChoice(const SourceChoice& choice) {
  switch (choice.problem) {
    case SourceChoiceProblem::None:
      return {};
    case SourceChoiceProblem::SourcesFile:
      return DescribeFileError(choice);
    case SourceChoiceProblem::NoOfficialAccount:
      return Cli_DescribeAccountProblem(choice.officialLookup);
    case SourceChoiceProblem::NoKdniaoAccount:
      return "kdniao needs an account: business-id and app-key in the [kdniao] section of " +
             (choice.filePath.empty() ? std::string("$XDG_CONFIG_HOME/parcora/sources.toml")
                                      : choice.filePath);
  }
  return {};
}

std::optional<std::vector<SourceSettings>> Cli_ChosenSources(
    const std::vector<SourceId>& named, std::optional<BackendChoice> backend,
    const std::optional<std::string>& service, std::string& error) {
  std::vector<SourceId> ids = named;
  if (backend) {
    ids = {*backend == BackendChoice::Official ? SourceId::Kuaidi100Official
                                               : SourceId::Kuaidi100};
  }
  SourceChoice choice = Config_ChooseSources(ids);
  if (choice.problem != SourceChoiceProblem::None) {
    error = Cli_DescribeSourceChoice(choice);
    return std::nullopt;
  }
  if (service) {
    choice.sources.front().base = *service;
    choice.sources.front().customBase = true;
  }
  return std::move(choice.sources);
}

std::string Cli_PollingFloorError(const std::vector<SourceSettings>& sources,
                                  int everyMilliseconds) {
  if (everyMilliseconds <= 0) return {};
  for (const SourceSettings& source : sources) {
    if (source.customBase) continue;
    if (source.id == SourceId::Kuaidi100Official && everyMilliseconds < OfficialPollingFloor) {
      return "--every must be at least 1800000 ms (30 minutes) against the official API, which "
             "locks a number queried more often";
    }
  }
  for (const SourceSettings& source : sources) {
    if (!source.customBase && everyMilliseconds < WebPollingFloor) {
      return "--every must be at least 30000 ms against the built-in service, which blocks "
             "clients that poll faster";
    }
  }
  return {};
}
