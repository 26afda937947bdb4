#include "config/source_choice.h"

#include <algorithm>

namespace {

SourceSettings SettingsOf(SourceId id, const std::vector<SourceSettings>& fromFile) {
  auto found = std::find_if(fromFile.begin(), fromFile.end(),
                            [id](const SourceSettings& settings) { return settings.id == id; });
  return found != fromFile.end() ? *found : Source_BuiltIn(id);
}

}  // namespace

SourceChoiceProblem Config_CompleteAccounts(std::vector<SourceSettings>& sources,
                                            OfficialAccountLookup& officialLookup) {
  for (SourceSettings& source : sources) {
    if (source.id == SourceId::Kuaidi100Official &&
        (source.official.customer.empty() || source.official.key.empty())) {
      officialLookup = Config_OfficialAccount();
      if (!officialLookup.account) return SourceChoiceProblem::NoOfficialAccount;
      source.official = *officialLookup.account;
    }
    if (source.id == SourceId::Kdniao &&
        (source.kdniao.businessId.empty() || source.kdniao.appKey.empty())) {
      return SourceChoiceProblem::NoKdniaoAccount;
    }
  }
  return SourceChoiceProblem::None;
}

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
  choice.problem = Config_CompleteAccounts(sources, choice.officialLookup);
  if (choice.problem == SourceChoiceProblem::None) choice.sources = std::move(sources);
  return choice;
}
