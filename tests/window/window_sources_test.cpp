// The window asks the sources of the sources file, as the command line does;
// without a file, or with one it may not use, the web endpoints alone at
// their built-in address, exactly as it always has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temporary_directory.h"
#include "window/window_settings.h"

namespace {

std::string Names(const std::vector<SourceSettings>& sources) {
  std::string names;
  for (const SourceSettings& source : sources) names += std::string(Source_Name(source.id)) + " ";
  return names;
}

TEST(WindowSources, TheWindowReadsTheSourcesFile) {
  TemporaryDirectory home("window-sources");
  std::filesystem::create_directories(home.Path() / "parcora");
  setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
  const std::string path = home.File("parcora/sources.toml");
  struct Row {
    const char* name;
    std::optional<std::string> file;
    mode_t mode;
    std::string sources;
  };
  const Row rows[] = {
      {"no file", {}, 0600, "kuaidi100 "},
      {"a file", "order = [\"kdniao\", \"kuaidi100\"]\n[kdniao]\nbusiness-id = \"1\"\napp-key = \"k\"\n",
       0600, "kdniao kuaidi100 "},
      {"a file others may read", "order = [\"kdniao\", \"kuaidi100\"]\n", 0644, "kuaidi100 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(path);
    if (row.file) {
      std::ofstream(path) << *row.file;
      chmod(path.c_str(), row.mode);
    }
    const QueryOptions query = Window_DefaultSettings().query;
    EXPECT_EQ(Names(query.sources), row.sources);
    if (row.sources == "kuaidi100 ") {
      EXPECT_EQ(query.sources[0].base, Source_BuiltInBase(SourceId::Kuaidi100));
      EXPECT_FALSE(query.sources[0].session);
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
