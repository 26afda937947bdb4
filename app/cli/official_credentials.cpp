#include "official_credentials.h"

#include <cstring>

namespace {

const std::string Needed =
    "the official API needs an account: set PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY";

std::string Refusing(const std::string& path, const std::string& why) {
  return "refusing " + path + ": " + why;
}

}  // namespace

std::string Cli_DescribeFileRefusal(const std::string& path, PrivateFileProblem problem,
                                    int systemError) {
  switch (problem) {
    case PrivateFileProblem::OpenToOthers:
      return Refusing(path, "group or others may read it; make it yours alone (chmod 600 " + path +
                                ")");
    case PrivateFileProblem::NotYours:
      return Refusing(path, "it belongs to another user; make it yours alone");
    case PrivateFileProblem::SymbolicLink:
      return Refusing(path, "it is a symbolic link; put the account in the file itself");
    case PrivateFileProblem::NotRegular:
      return Refusing(path, "it is not a regular file");
    case PrivateFileProblem::TooLarge:
      return Refusing(path, "it is larger than 64 KiB, which no account needs");
    case PrivateFileProblem::Missing:
    case PrivateFileProblem::Unreadable:
    case PrivateFileProblem::None:
      break;
  }
  std::string line = "cannot read " + path;
  if (systemError != 0) line += std::string(" (") + std::strerror(systemError) + ")";
  return line;
}

std::string Cli_DescribeAccountProblem(const OfficialAccountLookup& lookup) {
  switch (lookup.problem) {
    case AccountProblem::None:
      return {};
    case AccountProblem::NoAccount:
      return Needed + ", or write customer=... and key=... into " + lookup.path;
    case AccountProblem::NoFolder:
      return Needed + " (neither XDG_CONFIG_HOME nor HOME names a folder for an account file)";
    case AccountProblem::FileRefused:
      return Cli_DescribeFileRefusal(lookup.path, lookup.fileProblem, lookup.systemError);
    case AccountProblem::Incomplete:
      return lookup.path + " needs both a customer=... line and a key=... line";
  }
  return {};
}
