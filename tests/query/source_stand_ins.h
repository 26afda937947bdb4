#pragma once
// The sources of traces pointed at their stand-ins on 127.0.0.1, with the
// accounts the stand-ins know, and a query of one fixed number over them.

#include <string>

#include "query/query_procedure.h"
#include "query/source_settings.h"
#include "support/kdniao_service.h"
#include "support/official_service.h"
#include "support/tracking_service.h"

inline SourceSettings AtStandIn(SourceId id, const std::string& base) {
  SourceSettings settings = Source_BuiltIn(id);
  settings.base = base;
  settings.customBase = true;
  return settings;
}

inline SourceSettings WebSource(const TrackingService& service, bool session = false) {
  SourceSettings settings = AtStandIn(SourceId::Kuaidi100, service.BaseUrl());
  settings.session = session;
  return settings;
}

inline SourceSettings KdniaoSource(const KdniaoService& service) {
  SourceSettings settings = AtStandIn(SourceId::Kdniao, service.BaseUrl());
  settings.kdniao = {KdniaoService::BusinessId, KdniaoService::AppKey, 8001};
  return settings;
}

inline SourceSettings OfficialSource(const OfficialService& service,
                                     std::string key = OfficialService::Key) {
  SourceSettings settings = AtStandIn(SourceId::Kuaidi100Official, service.BaseUrl());
  settings.official = {OfficialService::Customer, std::move(key)};
  return settings;
}

// One query of `number` with method one checked, as the window starts.
inline QueryResult AskFor(const std::string& number, const QueryOptions& options) {
  return Query_Perform(QueryKind::Button, options, Query_FixedSource(number, true, false));
}
