// parcora-query couriers: the courier directory for people, scripts and the
// shell's completion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/query_program.h"

namespace {

using Json = nlohmann::json;

// The table, JSON and names forms each run in a child of their own; the table's line count is held
// against the JSON array, so both forms must list the same couriers.
TEST(CouriersCommand, ListsTheDirectoryAsATableJsonOrNames) {
  ChildResult table = RunQuery({"couriers"});
  ASSERT_EQ(table.exitStatus, 0) << table.err;
  EXPECT_TRUE(table.out.starts_with("KUAIDI100\tKDNIAO\tNAME\tASKS FOR PHONE\tALIASES\n"));
  EXPECT_NE(table.out.find("\nshunfeng\tSF\t顺丰速运\tyes\t顺丰, "), std::string::npos) << table.out;

  ChildResult json = RunQuery({"couriers", "--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  const Json couriers = Json::parse(json.out)["couriers"];
  ASSERT_TRUE(couriers.is_array());
  // A header line plus one row per courier gives one more newline than couriers, so 40 couriers in
  // the JSON would need 41 newlines in the table.
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), couriers.size() + 1);
  for (const Json& courier : couriers) {
    EXPECT_TRUE(courier["kuaidi100"].is_string());
    EXPECT_TRUE(courier["kdniao"].is_string() || courier["kdniao"].is_null());
    EXPECT_TRUE(courier["asksForPhone"].is_boolean());
  }

  ChildResult names = RunQuery({"couriers", "--names"});
  ASSERT_EQ(names.exitStatus, 0) << names.err;
  std::istringstream lines(names.out);
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    // set::insert gives false in .second for a repeat, so any word printed twice fails here,
    // whether it is a code, a name or an alias.
    EXPECT_TRUE(seen.insert(line).second) << "once: " << line;
  }
  for (const char* word : {"shunfeng", "SF", "顺丰速运", "顺丰", "SF Express", "yuantong"}) {
    EXPECT_TRUE(seen.contains(word)) << word;
  }
}

// Each faulty command line must exit with status 2, print nothing on standard output, and give
// exactly one line on standard error.
TEST(CouriersCommand, FaultyCommandLinesAreUsageErrors) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"couriers", "--json", "--names"}, {"couriers", "SF1"},
        {"couriers", "--company", "SF"}}) {
    ChildResult result = RunQuery(arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

}  // namespace
