#include "source_choice.h"

#include <algorithm>
#include <cstring>

#include "config/sources_file.h"
#include "official_credentials.h"

namespace {

std::string DescribeFileRefusal(const std::string& path, const SourcesFileError& error) {
  switch (error.fileProblem) {
    case PrivateFileProblem::OpenToOthers:
      return "refusing " + path + ": group or others may read it; make it yours alone (chmod 600 " +
             path + ")";
    case PrivateFileProblem::NotYours:
      return "refusing " + path + ": it belongs to another user; make it yours alone";
    case PrivateFileProblem::SymbolicLink:
      return "refusing " + path + ": it is a symbolic link; put the sources in the file itself";
    case PrivateFileProblem::NotRegular:
      return "refusing " + path + ": it is not a regular file";
    case PrivateFileProblem::TooLarge:
      return "refusing " + path + ": it is larger than 64 KiB, which no sources file needs";
    case PrivateFileProblem::Missing:
    case PrivateFileProblem::Unreadable:
    case PrivateFileProblem::None:
      break;
  }
  std::string line = "cannot read " + path;
  if (error.systemError != 0) line += std::string(" (") + std::strerror(error.systemError) + ")";
  return line;
}

std::string DescribeProblem(const SourcesFileError& error) {
  const std::string key = "'" + error.key + "'";
  switch (error.problem) {
    case SourcesProblem::Syntax: return "it is not TOML (" + error.detail + ")";
    case SourcesProblem::UnknownSource: return key + " names no source (kuaidi100, kdniao, kuaidi100-official)";
    case SourcesProblem::UnknownKey: return key + " is not a setting of that source";
    case SourcesProblem::WrongType: return key + " has a value of the wrong type";
    case SourcesProblem::BadBase: return key + " is not an http or https address without a path";
    case SourcesProblem::BadRequestType: return key + " is neither 8001 nor 1002";
    case SourcesProblem::DuplicateSource: return key + " names a source twice";
    case SourcesProblem::NoSource: return "it names no source to ask";
    case SourcesProblem::NotInOrder: return "the section " + key + " is missing from 'order'";
    case SourcesProblem::FileRefused:
    case SourcesProblem::None: break;
  }
  return {};
}

std::string DescribeSourcesFileError(const std::string& path, const SourcesFileError& error) {
  if (error.problem == SourcesProblem::FileRefused) return DescribeFileRefusal(path, error);
  std::string where = path;
  if (error.line > 0) where += ":" + std::to_string(error.line);
  return where + ": " + DescribeProblem(error);
}

// The sources file's sources; an empty list when there is no file.
std::optional<std::vector<SourceSettings>> SourcesOfFile(std::string& error) {
  const std::optional<std::string> path = Config_SourcesFilePath();
  if (!path) return std::vector<SourceSettings>{};
  SourcesLookup lookup = Config_ReadSourcesFile(*path);
  if (lookup.error.problem != SourcesProblem::None) {
    error = DescribeSourcesFileError(*path, lookup.error);
    return std::nullopt;
  }
  return std::move(lookup.sources);
}

// A source with the account it needs, or one line saying which is missing.
bool CompleteAccount(SourceSettings& source, std::string& error) {
  if (source.id == SourceId::Kuaidi100Official && source.official.key.empty()) {
    CredentialsLookup lookup = Cli_LoadOfficialCredentials();
    if (!lookup.credentials) {
      error = lookup.error;
      return false;
    }
    source.official = *lookup.credentials;
  }
  if (source.id == SourceId::Kdniao &&
      (source.kdniao.businessId.empty() || source.kdniao.appKey.empty())) {
    error = "kdniao needs an account: business-id and app-key in the [kdniao] section of the "
            "sources file";
    return false;
  }
  return true;
}

}  // namespace

std::optional<SourceSettings> Cli_ChosenSource(BackendChoice backend,
                                               const std::optional<std::string>& service,
                                               std::string& error) {
  SourceSettings source = Source_BuiltIn(backend == BackendChoice::Official
                                             ? SourceId::Kuaidi100Official
                                             : SourceId::Kuaidi100);
  if (backend == BackendChoice::Official) {
    CredentialsLookup lookup = Cli_LoadOfficialCredentials();
    if (!lookup.credentials) {
      error = lookup.error;
      return std::nullopt;
    }
    source.official = *lookup.credentials;
  }
  if (service) {
    source.base = *service;
    source.customBase = true;
  }
  return source;
}

std::optional<std::vector<SourceId>> Cli_SourceNames(std::string_view value, std::string& error) {
  std::vector<SourceId> names;
  for (size_t start = 0;;) {
    const size_t comma = std::min(value.find(',', start), value.size());
    const std::string_view name = value.substr(start, comma - start);
    const std::optional<SourceId> id = Source_FromName(name);
    if (!id) {
      error = "--source takes kuaidi100, kdniao or kuaidi100-official, separated by commas, not '" +
              std::string(name) + "'";
      return std::nullopt;
    }
    if (std::find(names.begin(), names.end(), *id) != names.end()) {
      error = "--source names " + std::string(name) + " twice";
      return std::nullopt;
    }
    names.push_back(*id);
    if (comma == value.size()) return names;
    start = comma + 1;
  }
}

std::optional<std::vector<SourceSettings>> Cli_ChosenSources(const SourceRequest& request,
                                                             std::string& error) {
  if (request.named && request.backend) {
    error = "--source and --backend choose the same thing; give one of them";
    return std::nullopt;
  }
  if (!request.named) {
    if (request.backend || request.service) {
      std::optional<SourceSettings> source =
          Cli_ChosenSource(request.backend.value_or(BackendChoice::Web), request.service, error);
      if (!source) return std::nullopt;
      return std::vector<SourceSettings>{std::move(*source)};
    }
  } else if (request.service && request.named->size() != 1) {
    error = "--service gives the address of one source, and --source names " +
            std::to_string(request.named->size());
    return std::nullopt;
  }

  std::optional<std::vector<SourceSettings>> inFile = SourcesOfFile(error);
  if (!inFile) return std::nullopt;
  std::vector<SourceSettings> sources;
  if (request.named) {
    for (SourceId id : *request.named) {
      auto section = std::find_if(inFile->begin(), inFile->end(),
                                  [id](const SourceSettings& s) { return s.id == id; });
      sources.push_back(section != inFile->end() ? *section : Source_BuiltIn(id));
    }
  } else {
    sources = std::move(*inFile);
    if (sources.empty()) sources.push_back(Source_BuiltIn(SourceId::Kuaidi100));
  }
  if (request.service) {
    sources.front().base = *request.service;
    sources.front().customBase = true;
  }
  for (SourceSettings& source : sources) {
    if (!CompleteAccount(source, error)) return std::nullopt;
  }
  return sources;
}
