#include "watch/watch_parcel_query.h"

#include "query/query_facts.h"
#include "query/query_procedure.h"

namespace {

ParcelQueryResult FactsOf(const QueryResult& result) {
  ParcelQueryResult facts;
  if (result.failure || !result.matched) {
    // A reply that did not match always says why; the kind is there all the same.
    facts.failure = result.failure.value_or(QueryFailure{});
  } else {
    facts.entries = Query_EntryTexts(result);
    facts.state = result.state;
    facts.delivered = result.delivered;
  }
  facts.company = result.companyCode;
  return facts;
}

}  // namespace

ParcelQuery Watch_ParcelQuery(QueryOptions base) {
  return [base = std::move(base)](const WatchedParcel& parcel) {
    QueryOptions options = base;
    if (!parcel.company.empty()) options.company = parcel.company;
    options.phone = parcel.phone;
    // The entries are read by member name; no method needs to run.
    return FactsOf(Query_Perform(QueryKind::Button, options,
                                 Query_FixedSource(parcel.number, false, false)));
  };
}

Politeness Watch_Politeness(const QueryOptions& options) {
  // A source at its built-in address may be asked, so its floor and pause apply.
  for (const SourceSettings& source : options.sources) {
    if (!source.customBase) return Politeness::BuiltInService;
  }
  return options.sources.empty() ? Politeness::BuiltInService : Politeness::CustomService;
}
