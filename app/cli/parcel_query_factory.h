#pragma once
// The query `watch check` asks each parcel with, made from the check's
// --backend and --service. The watch list only sees the ParcelQuery it
// returns (watch/parcel_query.h).

#include <optional>
#include <string>

#include "watch/parcel_query.h"

// An empty function with one line in `error` when these options cannot make
// a query (a usage error: the check ends with status 2 before it starts).
// `service` is the base address given with --service, already checked.
ParcelQuery Cli_MakeParcelQuery(const std::string& backend,
                                const std::optional<std::string>& service, std::string* error);
