// Private files: what is refused before a byte is read (and that a FIFO or a
// huge file cannot hold the program up or fill its memory), and what a
// write leaves behind.
#include "config/private_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "config_test_support.h"

namespace {

using PrivateFiles = ConfigTest;
using namespace std::chrono_literals;

constexpr uid_t Nobody = 65534;

// Reads on another thread. Should the read hang in open() on a FIFO, a
// writer is opened after a generous safety limit to let it go, and the test
// fails instead of hanging the suite.
PrivateFileRead ReadReleasingAHang(const std::string& path) {
  auto reading = std::async(std::launch::async, [path] { return Config_ReadPrivateFile(path); });
  if (reading.wait_for(60s) != std::future_status::ready) {
    ADD_FAILURE() << "the read of " << path << " hung";
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  return reading.get();
}

long PeakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(PrivateFiles, WhatIsNotTheUsersOwnSmallRegularFileIsRefused) {
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> make;
    PrivateFileProblem problem;
    bool needsRoot = false;
  };
  const std::string target = File("target");
  Write(target, "customer=c\nkey=k\n");
  const Row rows[] = {
      {"nothing there", [](const std::string&) {}, PrivateFileProblem::Missing},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       PrivateFileProblem::NotRegular},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
       PrivateFileProblem::NotRegular},
      {"a symbolic link to a private file",
       [&](const std::string& path) { std::filesystem::create_symlink(target, path); },
       PrivateFileProblem::SymbolicLink},
      {"readable by the group", [](const std::string& path) { Write(path, "x", 0640); },
       PrivateFileProblem::OpenToOthers},
      {"writable by the group", [](const std::string& path) { Write(path, "x", 0620); },
       PrivateFileProblem::OpenToOthers},
      {"readable by others", [](const std::string& path) { Write(path, "x", 0604); },
       PrivateFileProblem::OpenToOthers},
      {"writable by others", [](const std::string& path) { Write(path, "x", 0602); },
       PrivateFileProblem::OpenToOthers},
      {"one byte over the limit",
       [](const std::string& path) { Write(path, std::string(PrivateFileLimit + 1, 'k')); },
       PrivateFileProblem::TooLarge},
      {"owned by another user",
       [](const std::string& path) {
         Write(path, "x");
         ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
       },
       PrivateFileProblem::NotYours, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.needsRoot && geteuid() != 0) {
      std::cout << "skipped (needs root to give a file away): " << row.name << "\n";
      continue;
    }
    const std::string path = File(std::string("row-") + row.name);
    row.make(path);
    const PrivateFileRead read = ReadReleasingAHang(path);
    EXPECT_EQ(read.problem, row.problem);
    EXPECT_EQ(read.contents, "");
  }
}

TEST_F(PrivateFiles, TheUsersOwnFileIsReadWholeUpToTheLimit) {
  struct Row {
    const char* name;
    std::string bytes;
    mode_t mode;
  };
  const Row rows[] = {
      {"empty", "", 0600},
      {"read-only for its user", "customer=c\n", 0400},
      {"executable bits are no one's business", "a\0b", 0711},
      {"exactly the limit", std::string(PrivateFileLimit, 'k'), 0600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = File("file");
    Write(path, row.bytes, row.mode);
    const PrivateFileRead read = Config_ReadPrivateFile(path);
    EXPECT_EQ(read.problem, PrivateFileProblem::None);
    EXPECT_TRUE(read.contents == row.bytes);
    std::filesystem::remove(path);
  }
}

TEST_F(PrivateFiles, AGibibyteSparseFileIsRefusedWithoutBeingRead) {
  const std::string path = File("huge");
  Write(path, "");
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
  const long before = PeakKibibytes();
  const PrivateFileRead read = Config_ReadPrivateFile(path);
  const long grown = PeakKibibytes() - before;
  EXPECT_EQ(read.problem, PrivateFileProblem::TooLarge);
  std::cout << "peak memory grew by " << grown << " KiB reading a 1 GiB sparse file\n";
  EXPECT_LT(grown, 4096) << "KiB";
}

TEST_F(PrivateFiles, AWriteLeavesAPrivateFileInPrivateFoldersAndNothingElse) {
  const std::string path = File("made/for/you/settings");
  const mode_t umaskBefore = umask(0);  // a umask that takes nothing away
  PrivateFileWrite first = Config_WritePrivateFile(path, "one");
  PrivateFileWrite second = Config_WritePrivateFile(path, std::string("two\0two", 7));
  umask(umaskBefore);
  ASSERT_EQ(first.problem, PrivateWriteProblem::None) << first.where;
  ASSERT_EQ(second.problem, PrivateWriteProblem::None) << second.where;

  EXPECT_EQ(Config_ReadPrivateFile(path).contents, std::string("two\0two", 7));
  EXPECT_EQ(ModeOf(path), 0600u);
  for (const char* folder : {"made", "made/for", "made/for/you"}) {
    EXPECT_EQ(ModeOf(File(folder)), 0700u) << folder;
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(File("made/for/you"))) {
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST_F(PrivateFiles, AWriteReplacesASymbolicLinkAndNotWhereItPoints) {
  const std::string target = File("target");
  const std::string path = File("settings");
  Write(target, "theirs", 0644);
  std::filesystem::create_symlink(target, path);
  ASSERT_EQ(Config_WritePrivateFile(path, "mine").problem, PrivateWriteProblem::None);
  EXPECT_EQ(Config_ReadPrivateFile(path).contents, "mine");
  EXPECT_EQ(Config_ReadPrivateFile(target).problem, PrivateFileProblem::OpenToOthers);
  EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST_F(PrivateFiles, AWriteWhoseFolderCannotBeMadeSaysWhichOne) {
  Write(File("blocker"), "a file where a folder should be");
  const PrivateFileWrite write = Config_WritePrivateFile(File("blocker/settings"), "x");
  EXPECT_EQ(write.problem, PrivateWriteProblem::NoFolder);
  EXPECT_EQ(write.where, File("blocker"));
  EXPECT_EQ(write.systemError, ENOTDIR);
}

}  // namespace
