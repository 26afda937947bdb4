#pragma once
// The watch list's query: the tracking query of one parcel, with its own
// company and phone, its facts handed over as the watch list keeps them. It
// reads no window and uses no program-wide object, so a check may run it on
// any thread.

#include "query/query_options.h"
#include "watch/parcel_query.h"

// `base` holds the backend and the official account; the base addresses are
// the process's (Query_SetTrackServiceBase, Query_SetOfficialServiceBase).
ParcelQuery Watch_ParcelQuery(QueryOptions base);
