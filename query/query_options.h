#pragma once
// What a query asks and where, handed in by its caller: the window from its
// settings, the command line from its options, the watch list per parcel.
// Nothing here is a process-wide setting. Texts are UTF-8.

#include <optional>
#include <string>
#include <vector>

#include "query/source_settings.h"

struct QueryOptions {
  // The services to ask, in order. Only the first is asked for now:
  // kuaidi100 (the web endpoints, as the window asks them) or
  // kuaidi100-official (the signed query API with its account).
  std::vector<SourceSettings> sources = {Source_BuiltIn(SourceId::Kuaidi100)};
  // Skips detection and queries the trace with this company code.
  std::optional<std::string> company;
  // The last four digits of the recipient's or sender's phone, which some
  // couriers ask for; empty when not given.
  std::string phone;
};
