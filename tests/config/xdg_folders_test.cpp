// The one lookup of the user's folders: an absolute XDG variable, else the
// folder under an absolute HOME, else none.
#include "config/xdg_folders.h"

#include "config_test_support.h"

namespace {

using XdgFolders = ConfigTest;

TEST_F(XdgFolders, AbsoluteVariablesWinAndHomeStandsInForTheRest) {
  struct Row {
    const char* name;
    std::optional<std::string> xdgConfig, xdgData, home;
    std::optional<std::string> config, data;  // the parcora file "x" in each
  };
  const Row rows[] = {
      {"both variables", "/c", "/d", "/h", "/c/parcora/x", "/d/parcora/x"},
      {"variables unset", std::nullopt, std::nullopt, "/h", "/h/.config/parcora/x",
       "/h/.local/share/parcora/x"},
      {"variables empty", "", "", "/h", "/h/.config/parcora/x", "/h/.local/share/parcora/x"},
      {"variables relative", "c", "./d", "/h", "/h/.config/parcora/x", "/h/.local/share/parcora/x"},
      {"trailing slashes", "/c/", std::nullopt, "/h/", "/c/parcora/x", "/h/.local/share/parcora/x"},
      {"home is the root", std::nullopt, std::nullopt, "/", "/.config/parcora/x",
       "/.local/share/parcora/x"},
      {"no home", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"home relative", std::nullopt, "/d", "h", std::nullopt, "/d/parcora/x"},
      {"home empty", "/c", std::nullopt, "", "/c/parcora/x", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Environment("XDG_CONFIG_HOME", row.xdgConfig);
    Environment("XDG_DATA_HOME", row.xdgData);
    Environment("HOME", row.home);
    EXPECT_EQ(Config_ParcoraFile(XdgBase::Config, "x"), row.config);
    EXPECT_EQ(Config_ParcoraFile(XdgBase::Data, "x"), row.data);
  }
}

}  // namespace
