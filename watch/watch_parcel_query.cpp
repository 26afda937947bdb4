#include "watch/watch_parcel_query.h"

#include "query/parcel_state.h"
#include "query/query_procedure.h"
#include "text/code_page.h"

namespace {

std::vector<ParcelTraceEntry> EntriesOf(const QueryResult& result) {
  std::vector<ParcelTraceEntry> entries;
  for (const ReplyEntry& entry : result.trace.entries) {
    entries.push_back({entry.time.value_or(Text()), entry.context.value_or(Text())});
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
  if (result.matched) {
    facts.entries = EntriesOf(result);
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
    if (!parcel.company.empty()) options.company = Code_GbkToUtf8(parcel.company);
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
