#pragma once
// The watch list's query: the tracking query of one parcel, with its own
// company and phone, its facts handed over as the watch list keeps them. It
// reads no window and uses no program-wide object, so a check may run it on
// any thread.

#include "query/query_options.h"
#include "watch/parcel_query.h"
#include "watch/watch_politeness.h"

// `base` holds the services to ask; each parcel's phone and known courier
// (named or learnt, WatchedParcel::KnownCompany) replace those of `base`, so
// a parcel whose courier is known costs one request, not two.
ParcelQuery Watch_ParcelQuery(QueryOptions base);

// How often the watch list may ask these services: a base the user chose
// (a mirror, a stand-in) has neither floor nor pause, so only a check whose
// every source has one goes without them.
Politeness Watch_Politeness(const QueryOptions& options);
