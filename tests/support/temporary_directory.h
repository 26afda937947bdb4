#pragma once
// A fresh folder of its own under the system's temporary directory, removed
// with everything in it when the object goes: the one way the tests and
// their stand-ins get a place for files.

#include <filesystem>
#include <string>

class TemporaryDirectory {
 public:
  // The folder's name starts with "parcora-" and `purpose`.
  explicit TemporaryDirectory(const std::string& purpose = "test");
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of a file (or folder) in it, which may not exist yet.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
