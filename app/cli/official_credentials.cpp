#include "official_credentials.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r");
  const auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string CredentialsPath() {
  std::string base = Environment("XDG_CONFIG_HOME");
  if (base.empty()) base = Environment("HOME") + "/.config";
  return base + "/parcora/official-api";
}

}  // namespace

CredentialsLookup Cli_LoadOfficialCredentials() {
  const std::string customer = Environment("PARCORA_KD100_CUSTOMER");
  const std::string key = Environment("PARCORA_KD100_KEY");
  if (!customer.empty() && !key.empty()) return {OfficialAccount{customer, key}, {}};

  const std::string path = CredentialsPath();
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) {
    return {std::nullopt,
            "the official API needs an account: set PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY, "
            "or write customer=... and key=... into " + path};
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return {std::nullopt, "refusing " + path +
                              ": group or others may read it; make it yours alone (chmod 600 " +
                              path + ")"};
  }
  std::ifstream file(path);
  if (!file) return {std::nullopt, "cannot read " + path};
  OfficialAccount credentials;
  for (std::string line; std::getline(file, line);) {
    line = Trimmed(line);
    if (line.starts_with("customer=")) credentials.customer = Trimmed(line.substr(9));
    if (line.starts_with("key=")) credentials.key = Trimmed(line.substr(4));
  }
  if (credentials.customer.empty() || credentials.key.empty()) {
    return {std::nullopt, path + " needs both a customer=... line and a key=... line"};
  }
  return {credentials, {}};
}
