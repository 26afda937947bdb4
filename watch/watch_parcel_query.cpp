#include "watch/watch_parcel_query.h"

#include "query/parcel_state.h"
#include "query/query_procedure.h"
#include "query/reply_reading.h"

namespace {

ParcelQueryResult FactsOf(const QueryResult& result) {
  ParcelQueryResult facts;
  if (result.failure || !result.matched) {
    // A reply that did not match always says why; the kind is there all the same.
    facts.failure = result.failure.value_or(QueryFailure{});
  } else {
    facts.entries = Reply_EntryTexts(result.trace);
    facts.state = State_Number(result.trace);
    facts.delivered = State_Delivered(result.trace);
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
  const bool custom = !options.sources.empty() && options.sources.front().customBase;
  return custom ? Politeness::CustomService : Politeness::BuiltInService;
}
