#include <toml++/toml.h>

#include <algorithm>
#include <sstream>

#include "config/service_base.h"
#include "config/sources_file.h"
#include "config/sources_keys.h"

namespace {

namespace keys = sources_keys;

// A value as toml++ writes it, in double quotes with its escapes; UTF-8 is
// kept as it is rather than escaped.
template <typename T>
std::string Written(T value) {
  std::ostringstream out;
  out << toml::toml_formatter{toml::value<T>(std::move(value)),
                              toml::format_flags::allow_unicode_strings};
  return out.str();
}

void Line(std::string& text, std::string_view key, const std::string& written) {
  text.append(key).append(" = ").append(written).append("\n");
}

void Text(std::string& text, std::string_view key, const std::string& value) {
  if (!value.empty()) Line(text, key, Written(value));
}

// What the reader would refuse, so nothing is written that cannot be read back.
SourcesFileError Check(const std::vector<SourceSettings>& sources) {
  SourcesFileError error;
  const auto fault = [&error](SourcesProblem problem, std::string key) {
    error.problem = problem;
    error.key = std::move(key);
    return error;
  };
  if (sources.empty()) return fault(SourcesProblem::NoSource, std::string(keys::Order));
  for (auto source = sources.begin(); source != sources.end(); ++source) {
    const std::string name(Source_Name(source->id));
    if (std::any_of(sources.begin(), source,
                    [source](const SourceSettings& s) { return s.id == source->id; })) {
      return fault(SourcesProblem::DuplicateSource, std::string(keys::Order));
    }
    if (source->customBase && Config_ServiceBase(source->base) != source->base) {
      return fault(SourcesProblem::BadBase, name + "." + std::string(keys::Base));
    }
    if (source->id == SourceId::Kdniao && !Sources_IsRequestType(source->kdniao.requestType)) {
      return fault(SourcesProblem::BadRequestType, name + "." + std::string(keys::RequestType));
    }
  }
  return error;
}

}  // namespace

SourcesText Config_FormatSources(const std::vector<SourceSettings>& sources) {
  SourcesText out;
  out.error = Check(sources);
  if (out.error.problem != SourcesProblem::None) return out;

  std::string& text = out.text;
  std::string names;
  for (const SourceSettings& source : sources) {
    if (!names.empty()) names += ", ";
    names += Written(std::string(Source_Name(source.id)));
  }
  Line(text, keys::Order, "[" + names + "]");
  for (const SourceSettings& source : sources) {
    text.append("\n[").append(Source_Name(source.id)).append("]\n");
    if (source.customBase) Line(text, keys::Base, Written(source.base));
    switch (source.id) {
      case SourceId::Kuaidi100:
        Line(text, keys::Session, Written(source.session));
        break;
      case SourceId::Kdniao:
        Text(text, keys::BusinessId, source.kdniao.businessId);
        Text(text, keys::AppKey, source.kdniao.appKey);
        Line(text, keys::RequestType, Written(int64_t{source.kdniao.requestType}));
        break;
      case SourceId::Kuaidi100Official:
        Text(text, keys::Customer, source.official.customer);
        Text(text, keys::Key, source.official.key);
        break;
    }
  }
  return out;
}

SourcesWrite Config_WriteSourcesFile(const std::string& path,
                                     const std::vector<SourceSettings>& sources) {
  SourcesWrite outcome;
  SourcesText text = Config_FormatSources(sources);
  outcome.error = text.error;
  if (outcome.error.problem == SourcesProblem::None) {
    outcome.file = Config_WritePrivateFile(path, text.text);
  }
  return outcome;
}
