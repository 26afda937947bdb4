// The official API's account: the environment first, else the private file;
// why none was found is a kind and the file's path, never the key.
#include "config/official_account.h"

#include <unistd.h>

#include "config_test_support.h"

namespace {

class OfficialAccountLookupTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    Environment("XDG_CONFIG_HOME", folder_.string());
    Environment("PARCORA_KD100_CUSTOMER", std::nullopt);
    Environment("PARCORA_KD100_KEY", std::nullopt);
    std::filesystem::create_directory(folder_ / "parcora");
  }
  std::string AccountFile() const { return File("parcora/official-api"); }
};

TEST_F(OfficialAccountLookupTest, TheEnvironmentWinsOverAnyFile) {
  Write(AccountFile(), "customer=file\nkey=file\n", 0644);  // would be refused
  Environment("PARCORA_KD100_CUSTOMER", "C1");
  Environment("PARCORA_KD100_KEY", "K1");
  const OfficialAccountLookup lookup = Config_OfficialAccount();
  ASSERT_TRUE(lookup.account);
  EXPECT_EQ(lookup.account->customer, "C1");
  EXPECT_EQ(lookup.account->key, "K1");
}

TEST_F(OfficialAccountLookupTest, ThePrivateFileGivesItsTwoLines) {
  Environment("PARCORA_KD100_CUSTOMER", "only half in the environment");
  Write(AccountFile(), "# the official API\r\n  customer=C2 \r\nother=x\nkey=K2=with=equals\n");
  const OfficialAccountLookup lookup = Config_OfficialAccount();
  ASSERT_TRUE(lookup.account) << int(lookup.problem);
  EXPECT_EQ(lookup.account->customer, "C2");
  EXPECT_EQ(lookup.account->key, "K2=with=equals");
}

TEST_F(OfficialAccountLookupTest, WhyNoAccountWasFound) {
  struct Row {
    const char* name;
    std::string file;  // empty: no file
    mode_t mode;
    AccountProblem problem;
    PrivateFileProblem fileProblem = PrivateFileProblem::None;
  };
  const std::string key = "s3cretKeyValue";
  const Row rows[] = {
      {"no file", "", 0600, AccountProblem::NoAccount},
      {"no key line", "customer=C\n", 0600, AccountProblem::Incomplete},
      {"an empty key", "customer=C\nkey= \n", 0600, AccountProblem::Incomplete},
      {"readable by others", "customer=C\nkey=" + key + "\n", 0644, AccountProblem::FileRefused,
       PrivateFileProblem::OpenToOthers},
      {"a key line of 64 MiB", "customer=C\nkey=" + std::string(size_t{64} << 20, 'k') + "\n", 0600,
       AccountProblem::FileRefused, PrivateFileProblem::TooLarge},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(AccountFile());
    if (!row.file.empty()) Write(AccountFile(), row.file, row.mode);
    const OfficialAccountLookup lookup = Config_OfficialAccount();
    EXPECT_FALSE(lookup.account);
    EXPECT_EQ(lookup.problem, row.problem);
    EXPECT_EQ(lookup.fileProblem, row.fileProblem);
    EXPECT_EQ(lookup.path, AccountFile());
  }
}

TEST_F(OfficialAccountLookupTest, AFifoAtThePathIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(AccountFile().c_str(), 0600), 0);
  const OfficialAccountLookup lookup = Config_OfficialAccount();
  EXPECT_EQ(lookup.problem, AccountProblem::FileRefused);
  EXPECT_EQ(lookup.fileProblem, PrivateFileProblem::NotRegular);
}

TEST_F(OfficialAccountLookupTest, WithoutAHomeThereIsNoFileToLookFor) {
  Environment("XDG_CONFIG_HOME", std::nullopt);
  Environment("HOME", std::nullopt);
  const OfficialAccountLookup lookup = Config_OfficialAccount();
  EXPECT_EQ(lookup.problem, AccountProblem::NoFolder);
  EXPECT_EQ(lookup.path, "");
}

}  // namespace
