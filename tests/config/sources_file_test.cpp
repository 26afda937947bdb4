// The sources file: read into the settings of each source in the order they
// are asked, written back in the same layout, and every fault a kind with
// the key and the line where the file has it.
#include "config/sources_file.h"

#include <sstream>

#include "config_test_support.h"

namespace {

using SourcesFile = ConfigTest;

// Every field, so a difference shows in the failure message.
std::string Describe(const std::vector<SourceSettings>& sources) {
  std::ostringstream out;
  for (const SourceSettings& s : sources) {
    out << Source_Name(s.id) << " base=" << s.base << " custom=" << s.customBase
        << " session=" << s.session << " customer=" << s.official.customer
        << " key=" << s.official.key << " business=" << s.kdniao.businessId
        << " appKey=" << s.kdniao.appKey << " type=" << s.kdniao.requestType << "\n";
  }
  return out.str();
}

const std::string Canonical =
    "order = [\"kuaidi100\", \"kdniao\", \"kuaidi100-official\"]\n"
    "\n"
    "[kuaidi100]\n"
    "session = true\n"
    "\n"
    "[kdniao]\n"
    "base = \"http://127.0.0.1:8080\"\n"
    "business-id = \"1234567\"\n"
    "app-key = \"a \\\"quoted\\\" \\\\ 中文 key\"\n"
    "request-type = 1002\n"
    "\n"
    "[kuaidi100-official]\n"
    "customer = \"C0FFEE\"\n"
    "key = \"s3cret\"\n";

std::vector<SourceSettings> CanonicalSources() {
  SourceSettings web = Source_BuiltIn(SourceId::Kuaidi100);
  web.session = true;
  SourceSettings kdniao = Source_BuiltIn(SourceId::Kdniao);
  kdniao.base = "http://127.0.0.1:8080";
  kdniao.customBase = true;
  kdniao.kdniao = {"1234567", "a \"quoted\" \\ 中文 key", 1002};
  SourceSettings official = Source_BuiltIn(SourceId::Kuaidi100Official);
  official.official = {"C0FFEE", "s3cret"};
  return {web, kdniao, official};
}

TEST_F(SourcesFile, TheFileReadsIntoTheSettingsAndWritesBackToTheSameText) {
  const SourcesLookup read = Config_ParseSources(Canonical);
  ASSERT_EQ(read.error.problem, SourcesProblem::None) << read.error.key << " " << read.error.detail;
  EXPECT_TRUE(read.found);
  EXPECT_EQ(Describe(read.sources), Describe(CanonicalSources()));

  const SourcesText written = Config_FormatSources(read.sources);
  EXPECT_EQ(written.error.problem, SourcesProblem::None);
  EXPECT_EQ(written.text, Canonical);
}

TEST_F(SourcesFile, AWrittenFileIsPrivateAndReadsBackTheSame) {
  const std::string path = File("parcora/sources.toml");
  const SourcesWrite write = Config_WriteSourcesFile(path, CanonicalSources());
  ASSERT_EQ(write.error.problem, SourcesProblem::None);
  ASSERT_EQ(write.file.problem, PrivateWriteProblem::None) << write.file.where;
  EXPECT_EQ(ModeOf(path), 0600u);
  const SourcesLookup read = Config_ReadSourcesFile(path);
  EXPECT_EQ(read.error.problem, SourcesProblem::None);
  EXPECT_EQ(Describe(read.sources), Describe(CanonicalSources()));
}

TEST_F(SourcesFile, WhatOrderLeavesOutAndWhatHasNoSection) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<SourceId> asked;
  };
  const Row rows[] = {
      {"no order: the sections as the file has them",
       "[kuaidi100-official]\ncustomer = \"c\"\n[kdniao]\n[kuaidi100]\n",
       {SourceId::Kuaidi100Official, SourceId::Kdniao, SourceId::Kuaidi100}},
      {"order alone: each source at its built-in address",
       "order = [\"kdniao\", \"kuaidi100\"]\n", {SourceId::Kdniao, SourceId::Kuaidi100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SourcesLookup read = Config_ParseSources(row.text);
    ASSERT_EQ(read.error.problem, SourcesProblem::None) << read.error.key;
    ASSERT_EQ(read.sources.size(), row.asked.size());
    for (size_t k = 0; k < row.asked.size(); ++k) {
      EXPECT_EQ(read.sources[k].id, row.asked[k]);
      EXPECT_EQ(read.sources[k].base, Source_BuiltInBase(row.asked[k]));
      EXPECT_FALSE(read.sources[k].customBase);
    }
  }
}

TEST_F(SourcesFile, EachFaultIsAKindWithItsKeyAndLine) {
  struct Row {
    const char* name;
    std::string text;
    SourcesProblem problem;
    std::string key;
    int line;
  };
  const Row rows[] = {
      {"not TOML", "order = [\"kuaidi100\"\n", SourcesProblem::Syntax, "", 1},
      {"not UTF-8", "[kdniao]\napp-key = \"\xff\"\n", SourcesProblem::Syntax, "", 2},
      {"a string left open over a key", "[kuaidi100-official]\nkey = \"s3cretValue\n",
       SourcesProblem::Syntax, "", 2},
      {"an unknown source's section", "[kuaidi10]\nsession = true\n",
       SourcesProblem::UnknownSource, "kuaidi10", 1},
      {"an unknown source in order", "order = [\"kuaidi100\",\n  \"ems\"]\n",
       SourcesProblem::UnknownSource, "order", 2},
      {"a misspelt key", "[kuaidi100]\nsesion = true\n", SourcesProblem::UnknownKey,
       "kuaidi100.sesion", 2},
      {"another source's key", "[kuaidi100]\nkey = \"k\"\n", SourcesProblem::UnknownKey,
       "kuaidi100.key", 2},
      {"a table inside a section", "[kdniao.extra]\nx = 1\n", SourcesProblem::UnknownKey,
       "kdniao.extra", 1},
      {"a value beside order", "orders = [\"kuaidi100\"]\n", SourcesProblem::UnknownKey, "orders", 1},
      {"session as a string", "[kuaidi100]\nsession = \"yes\"\n", SourcesProblem::WrongType,
       "kuaidi100.session", 2},
      {"request-type as a string", "[kdniao]\nrequest-type = \"8001\"\n", SourcesProblem::WrongType,
       "kdniao.request-type", 2},
      {"a key that is a number", "[kuaidi100-official]\ncustomer = \"c\"\nkey = 42\n",
       SourcesProblem::WrongType, "kuaidi100-official.key", 3},
      {"order that is a string", "order = \"kuaidi100\"\n", SourcesProblem::WrongType, "order", 1},
      {"a source that is a value", "kuaidi100 = true\n", SourcesProblem::WrongType, "kuaidi100", 1},
      {"request-type 1001", "[kdniao]\nrequest-type = 1001\n", SourcesProblem::BadRequestType,
       "kdniao.request-type", 2},
      {"an ftp base", "[kuaidi100]\nbase = \"ftp://127.0.0.1\"\n", SourcesProblem::BadBase,
       "kuaidi100.base", 2},
      {"a base with a path", "[kdniao]\nbase = \"https://api.example.com/v2\"\n",
       SourcesProblem::BadBase, "kdniao.base", 2},
      {"a base with a user", "[kdniao]\nbase = \"http://me@127.0.0.1\"\n", SourcesProblem::BadBase,
       "kdniao.base", 2},
      {"a base with port 70000", "[kdniao]\nbase = \"http://127.0.0.1:70000\"\n",
       SourcesProblem::BadBase, "kdniao.base", 2},
      {"a source twice in order", "order = [\"kdniao\", \"kdniao\"]\n",
       SourcesProblem::DuplicateSource, "order", 1},
      {"an empty order", "order = []\n", SourcesProblem::NoSource, "order", 1},
      {"an empty file", "", SourcesProblem::NoSource, "", 0},
      {"a section that order leaves out", "order = [\"kuaidi100\"]\n[kdniao]\nbusiness-id = \"1\"\n",
       SourcesProblem::NotInOrder, "kdniao", 2},
      // The sections are not visited in the file's order; the first fault in
      // the file is the one told.
      {"two faults", "[kuaidi100]\nsession = 1\n[kdniao]\nrequest-type = 1\n",
       SourcesProblem::WrongType, "kuaidi100.session", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SourcesLookup read = Config_ParseSources(row.text);
    EXPECT_TRUE(read.found);
    EXPECT_TRUE(read.sources.empty());
    EXPECT_EQ(read.error.problem, row.problem) << read.error.detail;
    EXPECT_EQ(read.error.key, row.key);
    EXPECT_EQ(read.error.line, row.line);
    EXPECT_EQ(read.error.detail.find("s3cretValue"), std::string::npos) << read.error.detail;
  }
}

TEST_F(SourcesFile, AMissingFileIsNoneAndAnOpenOneIsRefused) {
  const std::string path = File("sources.toml");
  EXPECT_FALSE(Config_ReadSourcesFile(path).found);

  Write(path, Canonical, 0640);
  const SourcesLookup refused = Config_ReadSourcesFile(path);
  EXPECT_TRUE(refused.found);
  EXPECT_TRUE(refused.sources.empty());
  EXPECT_EQ(refused.error.problem, SourcesProblem::FileRefused);
  EXPECT_EQ(refused.error.fileProblem, PrivateFileProblem::OpenToOthers);
}

TEST_F(SourcesFile, SettingsThatCouldNotBeReadBackAreNotWritten) {
  struct Row {
    const char* name;
    std::function<void(std::vector<SourceSettings>&)> change;
    SourcesProblem problem;
    std::string key;
  };
  const Row rows[] = {
      {"no source", [](auto& sources) { sources.clear(); }, SourcesProblem::NoSource, "order"},
      {"a source twice", [](auto& sources) { sources.push_back(sources[0]); },
       SourcesProblem::DuplicateSource, "order"},
      {"a base with a path", [](auto& sources) { sources[1].base += "/api"; },
       SourcesProblem::BadBase, "kdniao.base"},
      {"a base ending in a slash", [](auto& sources) { sources[1].base += "/"; },
       SourcesProblem::BadBase, "kdniao.base"},
      {"request type 7", [](auto& sources) { sources[1].kdniao.requestType = 7; },
       SourcesProblem::BadRequestType, "kdniao.request-type"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<SourceSettings> sources = CanonicalSources();
    row.change(sources);
    const std::string path = File("sources.toml");
    const SourcesWrite write = Config_WriteSourcesFile(path, sources);
    EXPECT_EQ(write.error.problem, row.problem);
    EXPECT_EQ(write.error.key, row.key);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
