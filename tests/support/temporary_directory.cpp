#include "support/temporary_directory.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <vector>

TemporaryDirectory::TemporaryDirectory(const std::string& purpose) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / ("parcora-" + purpose + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
