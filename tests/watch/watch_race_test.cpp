// Several parcora-query processes on one watch list at the same moment: a
// list that another process is writing is never taken for a damaged one,
// and processes that make a new list together end with one good file.
//
// Each race runs a few dozen rounds here; PARCORA_WATCH_RACE_ROUNDS asks
// for more (scripts/watch_races.sh runs thousands).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

int Rounds(int usual) {
  const char* asked = std::getenv("PARCORA_WATCH_RACE_ROUNDS");
  return asked && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(WatchRaces, ListingWhileAnotherProcessAddsNeverSeesADamagedFile) {
  TemporaryDirectory directory;
  const std::string db = directory.File("watch.sqlite3");
  const std::string stop = directory.File("stop");
  ASSERT_EQ(RunWatch({"add", "--db=" + db, "P0"}).exitStatus, 0);

  // Long names make the file grow by pages as the adds go on, and each add
  // is its own process, so each one's close folds the -wal file into the
  // list and deletes it: the moments when the file's size, header and -wal
  // change while another process looks.
  const std::string adds =
      "i=0; while [ ! -e '" + stop + "' ]; do i=$((i+1)); '" + std::string(PARCORA_QUERY_PROGRAM) +
      "' watch add --db='" + db + "' P$i --name $(printf '%01500d' $i) || exit 1; echo; done";
  ChildProcess adder("/bin/sh", {"-c", adds});

  const int rounds = Rounds(30);
  int failed = 0;
  std::string firstFailure;
  for (int round = 0; round < rounds; ++round) {
    const ChildResult list = RunWatch({"list", "--db=" + db});
    if (list.exitStatus != 0 || !list.err.empty()) {
      if (failed++ == 0) firstFailure = list.err;
    }
  }
  WriteBytes(stop, "");
  const ChildResult added = adder.Finish();
  const size_t addCount = Lines(added.out).size();
  std::cout << "watch list ran " << rounds << " times while another process ran watch add "
            << addCount << " times: " << failed << " lists failed\n";
  EXPECT_EQ(failed, 0) << firstFailure;
  EXPECT_EQ(added.exitStatus, 0) << added.err;
  EXPECT_GT(addCount, 0u);
  EXPECT_EQ(Lines(RunWatch({"list", "--db=" + db}).out).size(), addCount + 2);
}

TEST(WatchRaces, SixProcessesMakingOneNewListEndWithOneGoodFile) {
  TemporaryDirectory directory;
  constexpr int Processes = 6;
  const int rounds = Rounds(20);
  int failedRounds = 0;
  std::string firstFailure;
  for (int round = 0; round < rounds; ++round) {
    // The default place under a data folder of the round's own, so the
    // folders above the file are made at once too.
    const std::string data = directory.File("round" + std::to_string(round));
    // Each process waits for its line on the FIFO, so all of them start
    // together once the lines are written.
    const std::string go = directory.File("go");
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    const int starter = open(go.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(starter, 0);
    std::vector<std::unique_ptr<ChildProcess>> adds;
    for (int k = 0; k < Processes; ++k) {
      const std::string add = "read line < '" + go + "' && XDG_DATA_HOME='" + data + "' exec '" +
                              PARCORA_QUERY_PROGRAM + "' watch add N" + std::to_string(k);
      adds.push_back(std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", add}));
    }
    const std::string lines(Processes, '\n');
    ASSERT_EQ(write(starter, lines.data(), lines.size()), Processes);
    std::string failure;
    for (auto& add : adds) {
      const ChildResult result = add->Finish();
      if (result.exitStatus != 0 || !result.err.empty()) failure += result.err;
    }
    const std::string db = data + "/parcora/watch.sqlite3";
    const ChildResult list = RunWatch({"list", "--db=" + db});
    if (Lines(list.out).size() != Processes + 1) failure += "listed: " + list.out + list.err;
    if (ModeOf(db) != 0600 || ModeOf(data + "/parcora") != 0700) failure += "not private\n";
    if (!failure.empty() && failedRounds++ == 0) firstFailure = failure;
    close(starter);
    std::filesystem::remove_all(data);
    std::filesystem::remove(go);
  }
  std::cout << rounds << " rounds of " << Processes << " processes making one new watch list: "
            << failedRounds << " rounds failed\n";
  EXPECT_EQ(failedRounds, 0) << firstFailure;
}

}  // namespace
