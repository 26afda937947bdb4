#include "source_choice.h"

#include "messages.h"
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
  const std::string place = Place(choice);
  const std::string& key = error.key;
  switch (error.problem) {
    case SourcesProblem::None:
      break;
    case SourcesProblem::FileRefused:
      return Cli_DescribeFileRefusal(choice.filePath, error.fileProblem, error.systemError);
    case SourcesProblem::Syntax:
      return Cli_Local("%s: not TOML: %s", {place, error.detail});
    case SourcesProblem::UnknownSource:
      return Cli_Local("%s: '%s' names no source (kuaidi100, kdniao, kuaidi100-official)",
                       {place, key});
    case SourcesProblem::UnknownKey:
      return Cli_Local("%s: unknown key '%s'", {place, key});
    case SourcesProblem::WrongType:
      return Cli_Local("%s: '%s' has a value of the wrong type", {place, key});
    case SourcesProblem::BadBase:
      return Cli_Local("%s: '%s' must be an http:// or https:// address with no path",
                       {place, key});
    case SourcesProblem::BadRequestType:
      return Cli_Local("%s: '%s' must be 8001 or 1002", {place, key});
    case SourcesProblem::DuplicateSource:
      return Cli_Local("%s: '%s' names a source twice", {place, key});
    case SourcesProblem::NoSource:
      return Cli_Local("%s: no source to ask", {place});
    case SourcesProblem::NotInOrder:
      return Cli_Local("%s: the section [%s] is not in 'order'", {place, key});
  }
  return Cli_Local("%s: cannot be used", {place});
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
      return Cli_Local(
          "kdniao needs an account: business-id and app-key in the [kdniao] section of %s",
          {choice.filePath.empty() ? std::string_view("$XDG_CONFIG_HOME/parcora/sources.toml")
                                   : std::string_view(choice.filePath)});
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
      return Cli_Local(
          "--every must be at least 1800000 ms (30 minutes) against the official API, which "
          "locks a number queried more often");
    }
  }
  for (const SourceSettings& source : sources) {
    if (!source.customBase && everyMilliseconds < WebPollingFloor) {
      return Cli_Local(
          "--every must be at least 30000 ms against the built-in service, which blocks "
          "clients that poll faster");
    }
  }
  return {};
}
