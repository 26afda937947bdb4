#pragma once
// Which services a query may ask, in which order, and how to reach each one.
// A query's caller hands these in (the window from its defaults or the
// sources file, the command line from its options); nothing here is a
// process-wide setting. Texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SourceId {
  Kuaidi100,          // the tracking service's web endpoints, as the window asks them
  Kuaidi100Official,  // the tracking service's signed query API for customers with a key
  Kdniao,             // 快递鸟's instant query for account holders
};

// The official API's account. The key signs each request and is never shown,
// written to a log or stored outside the user's private files.
struct OfficialAccount {
  std::string customer;
  std::string key;
};

// 快递鸟's account: the business id and the AppKey that signs each request.
struct KdniaoAccount {
  std::string businessId;
  std::string appKey;
  int requestType = 8001;
};

struct SourceSettings {
  SourceId id = SourceId::Kuaidi100;
  // Scheme, host and optional port, no trailing slash.
  std::string base;
  // The user chose the base (a mirror or a stand-in): no polling floor and
  // no pause between parcels apply to it.
  bool customBase = false;
  // kuaidi100: visit the home page first and keep its cookies, as a browser does.
  bool session = false;
  OfficialAccount official;  // kuaidi100-official only
  KdniaoAccount kdniao;      // kdniao only
};

// "kuaidi100", "kuaidi100-official", "kdniao": the names users and files give.
std::string_view Source_Name(SourceId id);
std::optional<SourceId> Source_FromName(std::string_view name);
// Every source, in the order of the enum.
std::vector<SourceId> Source_All();
// The source at its built-in address, with no account and no session.
SourceSettings Source_BuiltIn(SourceId id);
// The built-in base address of a source.
std::string Source_BuiltInBase(SourceId id);
// The secrets of a source's settings (non-empty ones only), so that any text
// about to be shown, stored or sent to the desktop can be masked.
std::vector<std::string> Source_Secrets(const SourceSettings& settings);
