#include "couriers/courier_directory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "couriers/courier_data.h"
#include "couriers/folded_text.h"
#include "couriers/tracking_number.h"
#include "regex/regex_engine.h"
#include "text/utf8.h"

namespace {

using Json = nlohmann::json;

bool AllOf(std::string_view code, bool (*allowed)(char)) {
  return !code.empty() && std::all_of(code.begin(), code.end(), allowed);
}
bool IsKuaidi100Char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
bool IsKdniaoChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

std::u16string Utf16(std::string_view utf8) {
  std::u16string units;
  Utf8_AppendUtf16(utf8, units);
  return units;
}

// The pattern anchored on the whole number ("$" matches only at the very end
// in the engine's options); null when PCRE2 refuses it.
std::unique_ptr<RegexEngine> CompileWhole(std::string_view regex) {
  return RegexEngine::Compile(u"^(?:" + Utf16(regex) + u")$", false);
}

bool MatchesWhole(const RegexEngine& engine, std::u16string_view number) {
  return engine.FindAll(number, false).MatchCount() > 0;
}

const Json* StringMember(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

// Reads one entry of the couriers array into courier and its compiled
// patterns; problems are appended.
void ReadEntry(const Json& entry, size_t index, Courier& courier,
               std::vector<std::unique_ptr<RegexEngine>>& compiled,
               std::vector<DataProblem>& problems) {
  auto missing = [&](const char* field) {
    problems.push_back({DataProblemKind::MissingField, index, field});
  };
  if (!entry.is_object()) return missing("entry");

  if (const Json* code = StringMember(entry, "kuaidi100")) {
    courier.kuaidi100Code = code->get<std::string>();
    if (!AllOf(courier.kuaidi100Code, IsKuaidi100Char))
      problems.push_back({DataProblemKind::MalformedCode, index, courier.kuaidi100Code});
  } else {
    missing("kuaidi100");
  }
  if (entry.contains("kdniao")) {
    const Json* code = StringMember(entry, "kdniao");
    if (!code) {
      missing("kdniao");
    } else {
      courier.kdniaoCode = code->get<std::string>();
      if (!AllOf(courier.kdniaoCode, IsKdniaoChar))
        problems.push_back({DataProblemKind::MalformedCode, index, courier.kdniaoCode});
    }
  }
  if (const Json* name = StringMember(entry, "name"); name && !name->get<std::string>().empty()) {
    courier.name = name->get<std::string>();
  } else {
    missing("name");
  }
  if (auto aliases = entry.find("aliases"); aliases != entry.end()) {
    if (!aliases->is_array()) return missing("aliases");
    for (const Json& alias : *aliases) {
      if (!alias.is_string() || Fold_Key(alias.get<std::string>()).empty()) return missing("aliases");
      courier.aliases.push_back(alias.get<std::string>());
    }
  }
  auto patterns = entry.find("patterns");
  if (patterns == entry.end() || !patterns->is_array()) return missing("patterns");
  for (const Json& pattern : *patterns) {
    const Json* regex = pattern.is_object() ? StringMember(pattern, "regex") : nullptr;
    auto sure = pattern.is_object() ? pattern.find("sure") : pattern.end();
    if (!regex || sure == pattern.end() || !sure->is_boolean()) return missing("patterns");
    courier.patterns.push_back({regex->get<std::string>(), sure->get<bool>()});
    auto engine = CompileWhole(courier.patterns.back().regex);
    if (!engine || MatchesWhole(*engine, u"")) {
      problems.push_back({DataProblemKind::BadPattern, index, courier.patterns.back().regex});
      continue;
    }
    compiled.push_back(std::move(engine));
  }
  auto asksForPhone = entry.find("asksForPhone");
  if (asksForPhone == entry.end() || !asksForPhone->is_boolean()) return missing("asksForPhone");
  courier.asksForPhone = asksForPhone->get<bool>();
}

// Adds key -> index unless the key names another courier already.
void AddKey(std::map<std::string, size_t, std::less<>>& index, const std::string& key,
            size_t courier, std::vector<DataProblem>& problems, const std::string& shown) {
  if (key.empty()) return;  // reported as a missing field
  auto [it, added] = index.emplace(Fold_Key(key), courier);
  if (!added && it->second != courier)
    problems.push_back({DataProblemKind::DuplicateKey, courier, shown});
}

enum class Fit { Whole, Prefix, Inside, None };

Fit FitOf(std::string_view key, std::string_view text) {
  if (key == text) return Fit::Whole;
  size_t at = key.find(text);
  if (at == std::string_view::npos) return Fit::None;
  return at == 0 ? Fit::Prefix : Fit::Inside;
}

}  // namespace

CourierDirectory::CourierDirectory() = default;
CourierDirectory::~CourierDirectory() = default;
CourierDirectory::CourierDirectory(CourierDirectory&&) noexcept = default;
CourierDirectory& CourierDirectory::operator=(CourierDirectory&&) noexcept = default;

CourierDirectory::Loaded CourierDirectory::Load(std::string_view json) {
  Loaded loaded;
  std::vector<DataProblem>& problems = loaded.problems;
  const Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    problems.push_back({DataProblemKind::NotJson, 0, {}});
    return loaded;
  }
  auto list = document.is_object() ? document.find("couriers") : document.end();
  if (list == document.end() || !list->is_array() || list->empty()) {
    problems.push_back({DataProblemKind::NotCourierList, 0, {}});
    return loaded;
  }

  CourierDirectory directory;
  for (size_t i = 0; i < list->size(); ++i) {
    Courier courier;
    std::vector<std::unique_ptr<RegexEngine>> compiled;
    ReadEntry((*list)[i], i, courier, compiled, problems);
    AddKey(directory.byKuaidi100_, courier.kuaidi100Code, i, problems, courier.kuaidi100Code);
    AddKey(directory.byAnyKey_, courier.kuaidi100Code, i, problems, courier.kuaidi100Code);
    if (!courier.kdniaoCode.empty()) {
      AddKey(directory.byKdniao_, courier.kdniaoCode, i, problems, courier.kdniaoCode);
      AddKey(directory.byAnyKey_, courier.kdniaoCode, i, problems, courier.kdniaoCode);
    }
    AddKey(directory.byAnyKey_, courier.name, i, problems, courier.name);
    for (const std::string& alias : courier.aliases)
      AddKey(directory.byAnyKey_, alias, i, problems, alias);
    directory.couriers_.push_back(std::move(courier));
    directory.compiled_.push_back(std::move(compiled));
  }
  if (problems.empty()) loaded.directory = std::move(directory);
  return loaded;
}

const CourierDirectory& CourierDirectory::BuiltIn() {
  // The tests refuse a data file with any problem, so the built-in one has none.
  static const CourierDirectory builtIn = Load(CourierData_BuiltInJson()).directory;
  return builtIn;
}

const Courier* CourierDirectory::ByKey(const std::map<std::string, size_t, std::less<>>& index,
                                       std::string_view code) const {
  auto it = index.find(Fold_Key(code));
  return it == index.end() ? nullptr : &couriers_[it->second];
}

const Courier* CourierDirectory::ByKuaidi100(std::string_view code) const {
  return ByKey(byKuaidi100_, code);
}

const Courier* CourierDirectory::ByKdniao(std::string_view code) const {
  return ByKey(byKdniao_, code);
}

const Courier* CourierDirectory::Find(std::string_view nameOrCode) const {
  return ByKey(byAnyKey_, nameOrCode);
}

std::string CourierDirectory::KdniaoFromKuaidi100(std::string_view kuaidi100Code) const {
  const Courier* courier = ByKuaidi100(kuaidi100Code);
  return courier ? courier->kdniaoCode : std::string();
}

std::string CourierDirectory::Kuaidi100FromKdniao(std::string_view kdniaoCode) const {
  const Courier* courier = ByKdniao(kdniaoCode);
  return courier ? courier->kuaidi100Code : std::string();
}

std::vector<const Courier*> CourierDirectory::Search(std::string_view text) const {
  const std::string wanted = Fold_Key(text);
  std::vector<std::pair<Fit, const Courier*>> found;
  for (const Courier& courier : couriers_) {
    Fit best = Fit::None;
    auto consider = [&](const std::string& key) {
      if (!key.empty()) best = std::min(best, FitOf(Fold_Key(key), wanted));
    };
    consider(courier.name);
    for (const std::string& alias : courier.aliases) consider(alias);
    consider(courier.kuaidi100Code);
    consider(courier.kdniaoCode);
    if (best != Fit::None) found.emplace_back(best, &courier);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Courier*> ranked;
  for (const auto& [fit, courier] : found) ranked.push_back(courier);
  return ranked;
}

std::vector<CourierGuess> CourierDirectory::Guess(std::string_view number) const {
  const std::u16string normalized = Utf16(TrackingNumber_Normalize(number));
  std::vector<CourierGuess> sure, unsure;
  if (normalized.empty()) return sure;
  for (size_t i = 0; i < couriers_.size(); ++i) {
    const Courier& courier = couriers_[i];
    bool matched = false, matchedSure = false;
    for (size_t p = 0; p < courier.patterns.size(); ++p) {
      if (MatchesWhole(*compiled_[i][p], normalized)) {
        matched = true;
        matchedSure = matchedSure || courier.patterns[p].sure;
      }
    }
    if (matched) (matchedSure ? sure : unsure).push_back({&courier, matchedSure});
  }
  sure.insert(sure.end(), unsure.begin(), unsure.end());
  return sure;
}
