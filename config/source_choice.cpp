#include "config/source_choice.h"

#include <algorithm>

namespace {

SourceSettings SettingsOf(SourceId id, const std::vector<SourceSettings>& fromFile) {
  auto found = std::find_if(fromFile.begin(), fromFile.end(),
                            [id](const SourceSettings& settings) { return settings.id == id; });
  return found != fromFile.end() ? *found : Source_BuiltIn(id);
}

// Gives each source the account it needs; the problem of the first that has none.
SourceChoiceProblem CompleteAccounts(std::vector<SourceSettings>& sources, SourceChoice& choice) {
  for (SourceSettings& source : sources) {
    if (source.id == SourceId::Kuaidi100Official &&
        (source.official.customer.empty() || source.official.key.empty())) {
      choice.officialLookup = Config_OfficialAccount();
      if (!choice.officialLookup.account) return SourceChoiceProblem::NoOfficialAccount;
      source.official = *choice.officialLookup.account;
    }
    if (source.id == SourceId::Kdniao &&
        (source.kdniao.businessId.empty() || source.kdniao.appKey.empty())) {
      return SourceChoiceProblem::NoKdniaoAccount;
    }
  }
  return SourceChoiceProblem::None;
}

}  // namespace

SourceChoice Config_ChooseSources(const std::vector<SourceId>& named) {
  SourceChoice choice;
  std::vector<SourceSettings> fromFile;
  if (std::optional<std::string> path = Config_SourcesFilePath()) {
    choice.filePath = *path;
    SourcesLookup lookup = Config_ReadSourcesFile(*path);
    if (lookup.error.problem != SourcesProblem::None) {
      choice.problem = SourceChoiceProblem::SourcesFile;
      choice.fileError = std::move(lookup.error);
      return choice;
    }
    fromFile = std::move(lookup.sources);
  }

  std::vector<SourceSettings> sources;
  if (!named.empty()) {
    for (SourceId id : named) sources.push_back(SettingsOf(id, fromFile));
  } else if (!fromFile.empty()) {
    sources = std::move(fromFile);
  } else {
    sources = {Source_BuiltIn(SourceId::Kuaidi100)};
  }
  choice.problem = CompleteAccounts(sources, choice);
  if (choice.problem == SourceChoiceProblem::None) choice.sources = std::move(sources);
  return choice;
}
