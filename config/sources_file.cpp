#include "config/sources_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <utility>

#include "config/service_base.h"
#include "config/sources_keys.h"
#include "config/xdg_folders.h"

namespace {

namespace keys = sources_keys;

struct Position {
  int line = 0;
  int column = 0;
};

Position At(const toml::source_region& region) {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

// Keeps the fault that comes first in the file, so a user mends them from
// the top; a fault in no one place comes after every placed one.
class Faults {
 public:
  void Add(SourcesProblem problem, std::string key, Position at) {
    if (Any() && !Earlier(at)) return;
    first_.problem = problem;
    first_.key = std::move(key);
    first_.line = at.line;
    first_.column = at.column;
  }
  bool Any() const { return first_.problem != SourcesProblem::None; }
  const SourcesFileError& First() const { return first_; }

 private:
  bool Earlier(Position at) const {
    if (at.line == 0) return false;
    if (first_.line == 0) return true;
    return std::pair(at.line, at.column) < std::pair(first_.line, first_.column);
  }
  SourcesFileError first_;
};

const std::string* StringOf(const toml::node& node) {
  const auto* value = node.as_string();
  return value ? &value->get() : nullptr;
}

// One key of a source's section into its settings.
void ReadKey(SourceId id, std::string_view key, const toml::node& value, SourceSettings& settings,
             const std::string& dotted, Position at, Faults& faults) {
  const auto text = [&](std::string& into) {
    if (const std::string* string = StringOf(value)) {
      into = *string;
    } else {
      faults.Add(SourcesProblem::WrongType, dotted, at);
    }
  };
  if (key == keys::Base) {
    const std::string* string = StringOf(value);
    if (!string) return faults.Add(SourcesProblem::WrongType, dotted, at);
    std::optional<std::string> base = Config_ServiceBase(*string);
    if (!base) return faults.Add(SourcesProblem::BadBase, dotted, at);
    settings.base = std::move(*base);
    settings.customBase = true;
  } else if (id == SourceId::Kuaidi100 && key == keys::Session) {
    const auto* flag = value.as_boolean();
    if (!flag) return faults.Add(SourcesProblem::WrongType, dotted, at);
    settings.session = flag->get();
  } else if (id == SourceId::Kdniao && key == keys::BusinessId) {
    text(settings.kdniao.businessId);
  } else if (id == SourceId::Kdniao && key == keys::AppKey) {
    text(settings.kdniao.appKey);
  } else if (id == SourceId::Kdniao && key == keys::RequestType) {
    const auto* number = value.as_integer();
    if (!number) return faults.Add(SourcesProblem::WrongType, dotted, at);
    if (!Sources_IsRequestType(number->get())) {
      return faults.Add(SourcesProblem::BadRequestType, dotted, at);
    }
    settings.kdniao.requestType = static_cast<int>(number->get());
  } else if (id == SourceId::Kuaidi100Official && key == keys::Customer) {
    text(settings.official.customer);
  } else if (id == SourceId::Kuaidi100Official && key == keys::Key) {
    text(settings.official.key);
  } else {
    faults.Add(SourcesProblem::UnknownKey, dotted, at);
  }
}

struct Section {
  SourceSettings settings;
  Position at;
};

// The names of `order`, each a known source, none twice.
std::vector<SourceId> ReadOrder(const toml::node& node, Position at, Faults& faults) {
  std::vector<SourceId> order;
  const auto* array = node.as_array();
  if (!array) {
    faults.Add(SourcesProblem::WrongType, std::string(keys::Order), at);
    return order;
  }
  for (const toml::node& element : *array) {
    const Position elementAt = At(element.source());
    const std::string* name = StringOf(element);
    if (!name) {
      faults.Add(SourcesProblem::WrongType, std::string(keys::Order), elementAt);
      continue;
    }
    const std::optional<SourceId> id = Source_FromName(*name);
    if (!id) {
      faults.Add(SourcesProblem::UnknownSource, std::string(keys::Order), elementAt);
    } else if (std::find(order.begin(), order.end(), *id) != order.end()) {
      faults.Add(SourcesProblem::DuplicateSource, std::string(keys::Order), elementAt);
    } else {
      order.push_back(*id);
    }
  }
  if (array->empty()) faults.Add(SourcesProblem::NoSource, std::string(keys::Order), at);
  return order;
}

SourcesLookup ReadTable(const toml::table& table) {
  Faults faults;
  std::optional<std::vector<SourceId>> order;
  std::vector<Section> sections;
  for (auto&& [key, node] : table) {
    const std::string name(key.str());
    const Position at = At(key.source());
    if (name == keys::Order) {
      order = ReadOrder(node, at, faults);
      continue;
    }
    const std::optional<SourceId> id = Source_FromName(name);
    if (!id) {
      faults.Add(node.is_table() ? SourcesProblem::UnknownSource : SourcesProblem::UnknownKey, name,
                 at);
      continue;
    }
    const auto* section = node.as_table();
    if (!section) {
      faults.Add(SourcesProblem::WrongType, name, at);
      continue;
    }
    Section read{Source_BuiltIn(*id), At(node.source())};
    for (auto&& [sectionKey, value] : *section) {
      const std::string dotted = name + "." + std::string(sectionKey.str());
      ReadKey(*id, sectionKey.str(), value, read.settings, dotted, At(sectionKey.source()), faults);
    }
    sections.push_back(std::move(read));
  }

  SourcesLookup lookup;
  lookup.found = true;
  if (order) {
    for (SourceId id : *order) {
      auto section = std::find_if(sections.begin(), sections.end(),
                                  [id](const Section& s) { return s.settings.id == id; });
      lookup.sources.push_back(section != sections.end() ? section->settings : Source_BuiltIn(id));
    }
    for (const Section& section : sections) {
      if (std::find(order->begin(), order->end(), section.settings.id) == order->end()) {
        faults.Add(SourcesProblem::NotInOrder, std::string(Source_Name(section.settings.id)),
                   section.at);
      }
    }
  } else {
    std::stable_sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
      return std::pair(a.at.line, a.at.column) < std::pair(b.at.line, b.at.column);
    });
    for (const Section& section : sections) lookup.sources.push_back(section.settings);
    if (sections.empty()) faults.Add(SourcesProblem::NoSource, {}, {});
  }
  if (faults.Any()) {
    lookup.sources.clear();
    lookup.error = faults.First();
  }
  return lookup;
}

}  // namespace

std::optional<std::string> Config_SourcesFilePath() {
  return Config_ParcoraFile(XdgBase::Config, "sources.toml");
}

SourcesLookup Config_ParseSources(std::string_view text) {
  try {
    return ReadTable(toml::parse(text));
  } catch (const toml::parse_error& error) {
    SourcesLookup lookup;
    lookup.found = true;
    lookup.error.problem = SourcesProblem::Syntax;
    lookup.error.line = static_cast<int>(error.source().begin.line);
    lookup.error.column = static_cast<int>(error.source().begin.column);
    lookup.error.detail = std::string(error.description());
    return lookup;
  }
}

SourcesLookup Config_ReadSourcesFile(const std::string& path) {
  PrivateFileRead file = Config_ReadPrivateFile(path);
  if (file.problem == PrivateFileProblem::Missing) return {};
  if (file.problem != PrivateFileProblem::None) {
    SourcesLookup lookup;
    lookup.found = true;
    lookup.error.problem = SourcesProblem::FileRefused;
    lookup.error.fileProblem = file.problem;
    lookup.error.systemError = file.systemError;
    return lookup;
  }
  return Config_ParseSources(file.contents);
}
