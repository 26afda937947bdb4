#include "watch/watch_parcel_query.h"

#include "couriers/trace_pickup.h"
#include "query/query_facts.h"
#include "query/query_procedure.h"

namespace {

// Whether the parcel waits for pickup, as the newest entry says, for a
// result that says nothing of it.
void ReadPickupFromNewestEntry(ParcelQueryResult& facts) {
  if (facts.entries.empty()) return;
  const std::string& newest = facts.entries.front().context;
  if (!TraceEntry_WaitsForPickup(newest)) return;
  facts.awaitingPickup = true;
  if (std::string code = TraceEntry_PickupCode(newest); !code.empty()) facts.pickupCode = code;
}

ParcelQueryResult FactsOf(const QueryResult& result, const QueryOptions& options) {
  ParcelQueryResult facts;
  if (result.failure || !result.matched) {
    // A reply that did not match always says why; the kind is there all the same.
    facts.failure = result.failure.value_or(QueryFailure{});
  } else {
    facts.entries = Query_EntryTexts(result);
    facts.state = result.state;
    facts.delivered = result.delivered;
    facts.awaitingPickup = result.awaitingPickup;
    facts.pickupCode = result.pickupCode;
    if (!facts.awaitingPickup && !facts.pickupCode) ReadPickupFromNewestEntry(facts);
    // A result that does not name its source came from the first one asked.
    facts.source = !result.source.empty() || options.sources.empty()
                       ? result.source
                       : std::string(Source_Name(options.sources.front().id));
  }
  facts.company = result.companyCode;
  return facts;
}

}  // namespace

ParcelQuery Watch_ParcelQuery(QueryOptions base) {
  return [base = std::move(base)](const WatchedParcel& parcel) {
    QueryOptions options = base;
    // A known courier is asked with the trace request alone; a learnt one is
    // detected afresh when it knows no trace, a named one never replaced.
    if (!parcel.company.empty()) {
      options.company = parcel.company;
    } else if (!parcel.learntCompany.empty()) {
      options.learntCompany = parcel.learntCompany;
    }
    options.phone = parcel.phone;
    // The entries are read by member name; no method needs to run.
    return FactsOf(Query_Perform(QueryKind::Button, options,
                                 Query_FixedSource(parcel.number, false, false)),
                   options);
  };
}

Politeness Watch_Politeness(const QueryOptions& options) {
  // A source at its built-in address may be asked, so its floor and pause apply.
  for (const SourceSettings& source : options.sources) {
    if (!source.customBase) return Politeness::BuiltInService;
  }
  return options.sources.empty() ? Politeness::BuiltInService : Politeness::CustomService;
}
