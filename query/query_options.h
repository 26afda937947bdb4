#pragma once
// What a query asks and where, handed in by its caller: the window from its
// settings, the command line from its options, the watch list per parcel.
// Nothing here is a process-wide setting. Texts are UTF-8.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "query/source_settings.h"

class WebSessions;

// A new, empty set of browser sessions (query/web_session.h).
std::shared_ptr<WebSessions> Query_NewSessions();

struct QueryOptions {
  // The sources to ask, in order: when one fails, the next is asked within
  // the same query. By default the tracking service's web endpoints alone,
  // as the window asks them.
  std::vector<SourceSettings> sources = {Source_BuiltIn(SourceId::Kuaidi100)};
  // The courier the user named: a code of either service, its name or an
  // alias (顺丰, SF, shunfeng). Detection is skipped and nothing replaces
  // it; a value the courier directory does not know goes out unchanged.
  std::optional<std::string> company;
  // A courier learnt from an earlier successful query of the same number
  // (the watch list keeps it). The trace is asked for it alone; detection
  // runs only when that courier knows no trace for the number.
  std::optional<std::string> learntCompany;
  // The last four digits of the recipient's or sender's phone, which some
  // couriers ask for; empty when not given.
  std::string phone;
  // The browser sessions of the web endpoints, shared by every copy of these
  // options (the window's queries and its list check, the runs of --every,
  // the parcels of one check); kept in memory only.
  std::shared_ptr<WebSessions> sessions = Query_NewSessions();
};
