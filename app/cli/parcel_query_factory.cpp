#include "parcel_query_factory.h"

#include "official_credentials.h"
#include "query/official_api.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "watch/watch_parcel_query.h"

ParcelQuery Cli_MakeParcelQuery(const std::string& backend,
                                const std::optional<std::string>& service, std::string* error) {
  QueryOptions base;
  if (backend == "official") {
    CredentialsLookup lookup = Cli_LoadOfficialCredentials();
    if (!lookup.credentials) {
      if (error) *error = lookup.error;
      return {};
    }
    base.backend = QueryBackend::Official;
    base.credentials = *lookup.credentials;
  }
  if (service) {
    const Text address = Code_Utf8ToAnsi(*service);
    if (base.backend == QueryBackend::Official) {
      Query_SetOfficialServiceBase(address);
    } else {
      Query_SetTrackServiceBase(address);
    }
  }
  return Watch_ParcelQuery(std::move(base));
}
