// Files built to break `parcora-query watch import`: a text nobody reads
// that fills the size limit and is never closed, nesting a hundred thousand deep, counts one past
// their limits, and a file of long entries up to the size limit that is cut
// short at its end, so all of it is read before it is refused. Each is
// refused with one line, the list stays byte for byte as it was, and no run
// uses more than the memory budget.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "hostile_programs.h"

namespace {

constexpr size_t MiB = size_t{1} << 20;

std::string Head() { return R"({"format":"parcora-watch-list","version":1,"parcels":[)"; }

std::string Repeated(std::string_view piece, size_t count, std::string_view separator = "") {
  std::string text;
  text.reserve((piece.size() + separator.size()) * count);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += separator;
    text += piece;
  }
  return text;
}

// Entries with long Chinese texts, as many as fit in `bytes`: fewer than
// the count allows, so every one of them is read.
std::string LongEntries(size_t bytes) {
  const std::string entry = R"({"time":"2024-05-01 10:00:00","context":")" +
                            Repeated("【上海市】快件已到达上海转运中心，正在发往下一站", 4) +
                            R"(","firstSeen":1700000000})";
  return Repeated(entry, bytes / (entry.size() + 1), ",");
}

struct HostileFile {
  const char* name;
  std::function<std::string()> make;
};

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(HostileImport, EveryHostileFileIsRefusedWithinTheBudgetAndChangesNothing) {
  const HostileFile files[] = {
      {"30 MiB of text in a member nobody reads, never closed",
       [] { return Head() + R"(],"later":")" + std::string(30 * MiB, 'a'); }},
      {"nested 100,000 deep",
       [] { return Head() + R"({"number":"A","later":)" + Repeated("[", 100000) + "}]}"; }},
      {"one parcel more than the count",
       [] { return Head() + Repeated(R"({"number":"A"})", 20001, ",") + "]}"; }},
      {"one entry more than the count",
       [] {
         return Head() + R"({"number":"A","history":[)" +
                Repeated(R"({"time":"","context":""})", 200001, ",") + "]}]}";
       }},
      {"long entries up to the size limit, cut short at the end",
       [] { return Head() + R"({"number":"A","history":[)" + LongEntries(31 * MiB) + ",{"; }},
  };
  TemporaryDirectory directory;
  const std::string database = (directory.Path() / "watch.sqlite3").string();
  ASSERT_EQ(RunWatch("add", database, {"YT1", "--name", "书"}).exitStatus, 0);
  const std::string before = Bytes(database);
  const std::string file = (directory.Path() / "hostile.json").string();
  for (const HostileFile& hostile : files) {
    SCOPED_TRACE(hostile.name);
    {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << hostile.make();
    }
    const MeasuredRun run =
        RunMeasured(QueryProgram, {"watch", "import", "--db=" + database, file});
    EXPECT_EQ(run.result.signal, 0) << "ended by a signal";
    EXPECT_GT(run.peakKiB, 0);
    EXPECT_LE(run.peakKiB, MemoryBudgetKiB) << "peak resident memory in KiB";
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(run.result.out, "");
    EXPECT_TRUE(run.result.err.ends_with("; nothing was imported\n")) << run.result.err;
    EXPECT_TRUE(Bytes(database) == before);
  }
}

}  // namespace
