#include "query/source_settings.h"

#ifndef PARCORA_TRACK_SERVICE
#define PARCORA_TRACK_SERVICE "https://www.kuaidi100.com"
#endif

namespace {

struct SourceNaming {
  SourceId id;
  std::string_view name;
  std::string_view builtInBase;
};

constexpr SourceNaming Namings[] = {
    {SourceId::Kuaidi100, "kuaidi100", PARCORA_TRACK_SERVICE},
    {SourceId::Kuaidi100Official, "kuaidi100-official", "https://poll.kuaidi100.com"},
    {SourceId::Kdniao, "kdniao", "https://api.kdniao.com"},
};

const SourceNaming& NamingOf(SourceId id) {
  for (const SourceNaming& naming : Namings) {
    if (naming.id == id) return naming;
  }
  return Namings[0];
}

}  // namespace

std::string_view Source_Name(SourceId id) { return NamingOf(id).name; }

std::optional<SourceId> Source_FromName(std::string_view name) {
  for (const SourceNaming& naming : Namings) {
    if (naming.name == name) return naming.id;
  }
  return std::nullopt;
}

std::vector<SourceId> Source_All() {
  std::vector<SourceId> all;
  for (const SourceNaming& naming : Namings) all.push_back(naming.id);
  return all;
}

std::string Source_BuiltInBase(SourceId id) { return std::string(NamingOf(id).builtInBase); }

SourceSettings Source_BuiltIn(SourceId id) {
  SourceSettings settings;
  settings.id = id;
  settings.base = Source_BuiltInBase(id);
  return settings;
}

std::vector<std::string> Source_Secrets(const SourceSettings& settings) {
  std::vector<std::string> secrets;
  for (const std::string* secret : {&settings.official.key, &settings.kdniao.appKey}) {
    if (!secret->empty()) secrets.push_back(*secret);
  }
  return secrets;
}
