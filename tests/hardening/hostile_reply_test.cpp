// Trace replies built to break the programs: nested a hundred thousand
// deep, a list filling the body cap, a reply full of entries that method
// one matches, replies cut short, never closed or holding a zero byte. In
// every command of parcora-query and in the window's query, each ends in a
// failure of kind unreadable (the report still shows what the cut echo
// decides), never in a crash, and no run uses more than the memory budget,
// read from the program's own peak (tests/hardening/probe). One hostile parcel never keeps a watch
// check from the parcels after it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "hostile_programs.h"

namespace {

using Json = nlohmann::json;

constexpr char Number[] = "YT1234567890";
constexpr size_t Deep = 100000;

std::string Repeated(std::string_view piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Nested(size_t depth) { return Repeated("[", depth) + "1" + Repeated("]", depth); }

// `head`, then `item` as often as fits under the body cap with `tail`.
std::string FillToCap(const std::string& head, std::string_view item, const std::string& tail) {
  const size_t cap = size_t{16} << 20;
  const size_t count = (cap - head.size() - tail.size()) / (item.size() + 1);
  std::string body = head;
  body.reserve(cap);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) body += ',';
    body += item;
  }
  return body + tail;
}

std::string Head(const std::string& number) {
  return "{\"message\":\"ok\",\"nu\":\"" + number + "\",\"status\":\"200\",\"state\":\"0\",\"data\":[";
}

struct HostileReply {
  const char* name;
  std::function<std::string(const std::string& number)> body;
  bool framed;  // the cut echo matches: the report shows a frame, not the error text
};

const std::vector<HostileReply>& HostileReplies() {
  static const std::vector<HostileReply> replies = {
      {"context nested 100,000 deep",
       [](const std::string& n) { return Head(n) + "{\"time\":\"t\",\"context\":" + Nested(Deep) + "}]}"; },
       true},
      {"nu nested 100,000 deep",
       [](const std::string&) { return "{\"nu\":" + Nested(Deep) + ",\"status\":\"200\",\"data\":[]}"; },
       false},
      {"state nested 100,000 deep",
       [](const std::string& n) {
         return "{\"nu\":\"" + n + "\",\"status\":\"200\",\"state\":" + Nested(Deep) + ",\"data\":[]}";
       },
       true},
      {"data of zeros up to the body cap",
       [](const std::string& n) { return FillToCap(Head(n), "0", "]}"); }, true},
      {"data of empty objects up to the body cap",
       [](const std::string& n) { return FillToCap(Head(n), "{}", "]}"); }, true},
      {"entries method one matches up to the body cap",
       [](const std::string& n) {
         return FillToCap(Head(n), R"({"time":"t","location":"","context":"c","ftime":""})", "]}");
       },
       true},
      {"cut short",
       [](const std::string& n) { return Head(n) + "{\"time\":\"2024-05-01\",\"context\":\"in tran"; },
       true},
      {"never closed", [](const std::string& n) { return Head(n) + "{}"; }, true},
      {"a zero byte inside",
       [](const std::string& n) {
         return Head(n) + std::string("{\"time\":\"t\",\"context\":\"a\0b\"}]}", 30);
       },
       true},
  };
  return replies;
}

// No crash, and the program's own peak within the budget. The peak is
// printed too, for a person comparing builds.
ChildResult ExpectWithinBudget(MeasuredRun run, std::string_view reply) {
  std::printf("peak %ld KiB: %.*s\n", run.peakKiB, static_cast<int>(reply.size()), reply.data());
  EXPECT_EQ(run.result.signal, 0) << "ended by a signal";
  EXPECT_GT(run.peakKiB, 0);
  EXPECT_LE(run.peakKiB, MemoryBudgetKiB) << "peak resident memory in KiB";
  return std::move(run.result);
}

TEST(HostileReply, TheReportShowsTheEchoAndTheQueryFails) {
  HostileService service;
  for (const HostileReply& reply : HostileReplies()) {
    SCOPED_TRACE(reply.name);
    service.ServeTrace(Number, reply.body(Number));
    const ChildResult run =
        ExpectWithinBudget(RunMeasured(QueryProgram, {"--service", service.BaseUrl(), Number}),
                           reply.name);
    EXPECT_EQ(run.exitStatus, 1);
    if (reply.framed) {
      EXPECT_TRUE(run.out.starts_with(StartBanner)) << run.out.substr(0, 200);
    } else {
      EXPECT_EQ(run.out, ErrorText);
    }
    EXPECT_EQ(run.err, "parcora-query: the reply is not the service's JSON\n");
  }
}

TEST(HostileReply, TheJsonTellsAnUnreadableReply) {
  HostileService service;
  for (const HostileReply& reply : HostileReplies()) {
    SCOPED_TRACE(reply.name);
    service.ServeTrace(Number, reply.body(Number));
    const ChildResult run = ExpectWithinBudget(
        RunMeasured(QueryProgram, {"--service", service.BaseUrl(), "--json", Number}), reply.name);
    EXPECT_EQ(run.exitStatus, 1);
    const Json document = Json::parse(run.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << run.out.substr(0, 200);
    EXPECT_EQ(document["matched"], reply.framed);
    EXPECT_EQ(document["entries"], Json::array());
    EXPECT_EQ(document["error"]["kind"], "unreadable");
  }
}

// Three parcels, the middle one hostile: the first and the last are stored,
// the middle's failure is recorded, and the next check asks all three again.
TEST(HostileReply, OneHostileParcelNeverStopsAWatchCheck) {
  HostileService service;
  const std::vector<std::string> numbers = {"YT0000000001", "YT0000000002", "YT0000000003"};
  for (const HostileReply& reply : HostileReplies()) {
    SCOPED_TRACE(reply.name);
    TemporaryDirectory directory;
    const std::string database = (directory.Path() / "watch.sqlite3").string();
    for (const std::string& number : numbers) {
      ASSERT_EQ(RunWatch("add", database, {number}).exitStatus, 0);
    }
    service.ServeTrace(numbers[1], reply.body(numbers[1]));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      const ChildResult check = ExpectWithinBudget(
          RunMeasured(QueryProgram, {"watch", "check", "--db=" + database, "--json", "--service",
                                     service.BaseUrl()}),
          reply.name);
      EXPECT_EQ(check.exitStatus, 1);
      const Json document = Json::parse(check.out, nullptr, false);
      ASSERT_FALSE(document.is_discarded()) << check.out.substr(0, 200);
      // A stand-in has no floor: every parcel is due at every check.
      ASSERT_EQ(document["parcels"].size(), 3u) << document.dump().substr(0, 400);
      for (const Json& parcel : document["parcels"]) {
        if (parcel["number"] == numbers[1]) {
          EXPECT_EQ(parcel["error"]["kind"], "unreadable");
          EXPECT_EQ(parcel["newEntries"], Json::array());
        } else {
          EXPECT_FALSE(parcel.contains("error"));
          EXPECT_EQ(parcel["newEntries"].size(), round == 1 ? 1u : 0u);
        }
      }
    }
    for (const std::string& number : numbers) {
      const ChildResult history = RunWatch("history", database, {number});
      EXPECT_EQ(history.out.empty(), number == numbers[1]) << number << ": " << history.out;
    }
    const Json list = Json::parse(RunWatch("list", database, {"--json"}).out, nullptr, false);
    ASSERT_EQ(list["parcels"].size(), 3u);
    EXPECT_EQ(list["parcels"][1]["failures"], 2);
    EXPECT_EQ(list["parcels"][1]["lastError"]["kind"], "unreadable");
  }
}

#ifdef PARCORA_WINDOW_QUERY_PROBE
TEST(HostileReply, TheWindowsQueryKeepsToTheBudget) {
  HostileService service;
  for (const HostileReply& reply : HostileReplies()) {
    SCOPED_TRACE(reply.name);
    service.ServeTrace(Number, reply.body(Number));
    const ChildResult run = ExpectWithinBudget(
        RunMeasured(PARCORA_WINDOW_QUERY_PROBE, {service.BaseUrl(), Number}), reply.name);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // A frame has at least its two banners and the hint, each with an empty line.
    EXPECT_GE(std::stoi(run.out.empty() ? "0" : run.out), reply.framed ? 6 : 1);
  }
}
#endif

}  // namespace
