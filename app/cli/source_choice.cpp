#include "source_choice.h"

#include "official_credentials.h"

std::optional<SourceSettings> Cli_ChosenSource(BackendChoice backend,
                                               const std::optional<std::string>& service,
                                               std::string& error) {
  SourceSettings source = Source_BuiltIn(backend == BackendChoice::Official
                                             ? SourceId::Kuaidi100Official
                                             : SourceId::Kuaidi100);
  if (backend == BackendChoice::Official) {
    CredentialsLookup lookup = Cli_LoadOfficialCredentials();
    if (!lookup.credentials) {
      error = lookup.error;
      return std::nullopt;
    }
    source.official = *lookup.credentials;
  }
  if (service) {
    source.base = *service;
    source.customBase = true;
  }
  return source;
}
