// The watch list's query: the one-number query of the command line, run for
// each parcel with its own company and phone, its facts handed over as the
// watch list needs them.
#include "parcel_query_factory.h"

#include <memory>

#include "console_runtime.h"
#include "official_credentials.h"
#include "query/official_api.h"
#include "query/parcel_state.h"
#include "query/query_procedure.h"
#include "query/track_regex.h"
#include "query/track_service.h"
#include "text/code_page.h"

namespace {

// The entries as the reply lists them, read by member name; a reply that is
// not the service's JSON but still matched shows what method one read.
std::vector<ParcelTraceEntry> EntriesOf(const QueryResult& result) {
  std::vector<ParcelTraceEntry> entries;
  if (result.trace.readable) {
    for (const ReplyEntry& entry : result.trace.entries) {
      entries.push_back({entry.time.value_or(Text()), entry.context.value_or(Text())});
    }
  } else if (!result.methods.empty()) {
    for (const ShownEntry& entry : result.methods.front().entries) {
      entries.push_back({entry.time, entry.context});
    }
  }
  return entries;
}

ParcelQueryResult FactsOf(const QueryResult& result) {
  ParcelQueryResult facts;
  facts.succeeded = result.matched;
  if (result.failure) {
    facts.failureKind = std::string(Failure_KindName(result.failure->kind));
    facts.failureMessage = Code_GbkToUtf8(result.failure->message);
  }
  facts.entries = EntriesOf(result);
  facts.state = State_Number(result.trace);
  facts.delivered = result.matched && State_Delivered(result.trace);
  facts.company = result.companyCode;
  return facts;
}

}  // namespace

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
  Query_CreateTrackRegex();
  return [base](const WatchedParcel& parcel) {
    QueryOptions options = base;
    if (!parcel.company.empty()) options.company = parcel.company;
    options.phone = parcel.phone;
    ConsoleRuntime runtime(parcel.number, MethodChoice::One);
    Ui_SetRuntime(&runtime);
    const QueryResult result = Query_Perform(QueryKind::Button, options);
    Ui_SetRuntime(nullptr);
    return FactsOf(result);
  };
}
