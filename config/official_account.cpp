#include "config/official_account.h"

#include <cstdlib>
#include <sstream>

#include "config/xdg_folders.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  const auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::optional<OfficialAccount> Config_ParseOfficialAccount(const std::string& text) {
  OfficialAccount account;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line);
    if (line.starts_with("customer=")) account.customer = Trimmed(line.substr(9));
    if (line.starts_with("key=")) account.key = Trimmed(line.substr(4));
  }
  if (account.customer.empty() || account.key.empty()) return std::nullopt;
  return account;
}

OfficialAccountLookup Config_OfficialAccount() {
  OfficialAccountLookup lookup;
  OfficialAccount fromEnvironment{Environment("PARCORA_KD100_CUSTOMER"),
                                  Environment("PARCORA_KD100_KEY")};
  if (!fromEnvironment.customer.empty() && !fromEnvironment.key.empty()) {
    lookup.account = std::move(fromEnvironment);
    return lookup;
  }

  std::optional<std::string> path = Config_ParcoraFile(XdgBase::Config, "official-api");
  if (!path) {
    lookup.problem = AccountProblem::NoFolder;
    return lookup;
  }
  lookup.path = *path;
  PrivateFileRead file = Config_ReadPrivateFile(*path);
  if (file.problem == PrivateFileProblem::Missing) {
    lookup.problem = AccountProblem::NoAccount;
    return lookup;
  }
  if (file.problem != PrivateFileProblem::None) {
    lookup.problem = AccountProblem::FileRefused;
    lookup.fileProblem = file.problem;
    lookup.systemError = file.systemError;
    return lookup;
  }
  lookup.account = Config_ParseOfficialAccount(file.contents);
  if (!lookup.account) lookup.problem = AccountProblem::Incomplete;
  return lookup;
}
