// Which sources a program asks: those named for one run, else the sources
// file's order, else the web endpoints alone; each with its section's
// settings, the official account from the file, else the environment.
#include "config/source_choice.h"

#include "config_test_support.h"

namespace {

using SourceChoosing = ConfigTest;

std::string Names(const std::vector<SourceSettings>& sources) {
  std::string names;
  for (const SourceSettings& source : sources) {
    names += std::string(Source_Name(source.id)) + (source.session ? "+session" : "") + "(" +
             source.official.key + source.kdniao.appKey + ") ";
  }
  return names;
}

TEST_F(SourceChoosing, NamedSourcesOrTheFilesOrderEachWithItsSettingsAndAccount) {
  const std::string file =
      "order = [\"kdniao\", \"kuaidi100\"]\n[kuaidi100]\nsession = true\n"
      "[kdniao]\nbusiness-id = \"1\"\napp-key = \"appkey\"\n";
  struct Row {
    const char* name;
    std::optional<std::string> file;
    std::vector<SourceId> named;
    std::optional<std::string> environmentKey;
    SourceChoiceProblem problem;
    std::string sources;
  };
  const Row rows[] = {
      {"no file: the web endpoints alone", {}, {}, {}, SourceChoiceProblem::None, "kuaidi100() "},
      {"the file's order", file, {}, {}, SourceChoiceProblem::None,
       "kdniao(appkey) kuaidi100+session() "},
      {"named, with the file's sections", file, {SourceId::Kuaidi100, SourceId::Kdniao}, {},
       SourceChoiceProblem::None, "kuaidi100+session() kdniao(appkey) "},
      {"the official account from the environment", file,
       {SourceId::Kuaidi100Official, SourceId::Kuaidi100}, "envkey", SourceChoiceProblem::None,
       "kuaidi100-official(envkey) kuaidi100+session() "},
      {"the file's official account wins",
       "order = [\"kuaidi100-official\"]\n[kuaidi100-official]\ncustomer = \"c\"\nkey = \"filekey\"\n",
       {}, "envkey", SourceChoiceProblem::None, "kuaidi100-official(filekey) "},
      {"no official account anywhere", {}, {SourceId::Kuaidi100Official}, {},
       SourceChoiceProblem::NoOfficialAccount, ""},
      {"kdniao without its account", {}, {SourceId::Kdniao}, {},
       SourceChoiceProblem::NoKdniaoAccount, ""},
      {"a file with a fault", "order = [\"kuaidi100\"]\n[kuaidi100]\nsesion = true\n", {}, {},
       SourceChoiceProblem::SourcesFile, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path home = folder_ / row.name;
    std::filesystem::create_directories(home / "parcora");
    Environment("XDG_CONFIG_HOME", home.string());
    Environment("PARCORA_KD100_CUSTOMER", row.environmentKey ? "customer" : std::optional<std::string>());
    Environment("PARCORA_KD100_KEY", row.environmentKey);
    if (row.file) Write((home / "parcora" / "sources.toml").string(), *row.file);

    const SourceChoice choice = Config_ChooseSources(row.named);
    EXPECT_EQ(static_cast<int>(choice.problem), static_cast<int>(row.problem));
    EXPECT_EQ(Names(choice.sources), row.sources);
  }
}

TEST_F(SourceChoosing, AFileOthersMayReadIsNeverUsed) {
  Environment("XDG_CONFIG_HOME", folder_.string());
  std::filesystem::create_directories(folder_ / "parcora");
  Write(File("parcora/sources.toml"), "order = [\"kdniao\"]\n[kdniao]\napp-key = \"k\"\n", 0644);
  const SourceChoice choice = Config_ChooseSources({SourceId::Kuaidi100});
  EXPECT_EQ(choice.problem, SourceChoiceProblem::SourcesFile);
  EXPECT_EQ(choice.fileError.fileProblem, PrivateFileProblem::OpenToOthers);
  EXPECT_TRUE(choice.sources.empty());
}

}  // namespace
