// What parcora-query writes when a service's texts are hostile: control
// sequences and forged message lines never reach the terminal, a key the
// service echoes never shows in any form, a zero byte in a text is kept
// whole, and a command line that would send another number or another
// address than the one given is refused.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "hostile_programs.h"
#include "query/track_service.h"
#include "text/code_page.h"

namespace {

using Json = nlohmann::json;

constexpr char Number[] = "YT1234567890";

// Every control character a terminal acts on, a line that would pass for
// the program's own message after each kind of line break, and a C1
// control; written as the service writes its texts, in \u escapes.
const std::string HostileText =
    "a\\u001b[2Jb\\u001b]0;owned\\u0007c\\u0008d\\u007fe\\u009bf"
    "\\r\\nparcora-query: forged\\nparcora-query: again\\rparcora-query: over";

// Standard output may carry tabs and line breaks, nothing else below 0x20
// nor DEL (a code page 936 trail byte is 0x40 or above); in UTF-8 no C1
// control either. No line begins with the program's prefix.
void ExpectTerminalSafe(std::string_view output, std::string_view what) {
  SCOPED_TRACE(what);
  for (size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    const bool control = (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
    ASSERT_FALSE(control) << "byte " << int(byte) << " at " << i;
    if (byte == 0xC2 && i + 1 < output.size()) {
      ASSERT_FALSE(static_cast<unsigned char>(output[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(output[i + 1]) >= 0x80)
          << "a C1 control at " << i;
    }
  }
  for (size_t start = 0; start <= output.size();) {
    const size_t end = output.find_first_of("\r\n", start);
    const std::string_view line = output.substr(start, end - start);
    EXPECT_FALSE(line.starts_with("parcora-query:")) << line;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// Standard error: each message one line that starts with the prefix and
// holds no control character.
void ExpectOneLineMessages(const std::string& err, size_t lines) {
  size_t count = 0;
  for (size_t start = 0; start < err.size(); ++count) {
    EXPECT_EQ(err.compare(start, 15, "parcora-query: "), 0) << err;
    const size_t end = err.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    for (const char c : std::string_view(err.data() + start, end - start)) {
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << err;
    }
    start = end + 1;
  }
  EXPECT_EQ(count, lines) << err;
}

TEST(HostileOutput, ControlSequencesNeverReachTheTerminal) {
  HostileService service;
  const std::string reply = TrackingService::TraceReply(
      Number, {{"2024-05-01 08:00:00\\u001b[31m", "", HostileText, ""}});
  service.ServeTrace(Number, reply);
  struct Row {
    const char* name;
    std::vector<std::string> options;
  };
  const Row rows[] = {
      {"method one in UTF-8", {}},
      {"method one in code page 936", {"--encoding", "gbk"}},
      {"method two in UTF-8", {"--method", "2"}},
      {"method two in code page 936", {"--method", "2", "--encoding", "gbk"}},
      {"JSON", {"--json"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"--service", service.BaseUrl()};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back(Number);
    const ChildResult run = RunQuery(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ExpectTerminalSafe(run.out, "stdout");
    EXPECT_EQ(run.err, "");
  }

  TemporaryDirectory directory;
  const std::string database = (directory.Path() / "watch.sqlite3").string();
  ASSERT_EQ(RunWatch("add", database, {Number, "--name", "a\x1b[2Jb\nparcora-query: name"}).exitStatus, 0);
  const std::vector<std::vector<std::string>> watchCommands = {
      {"check", "--service", service.BaseUrl()}, {"history", Number}, {"list"}};
  for (const std::vector<std::string>& command : watchCommands) {
    const ChildResult run =
        RunWatch(command[0], database, {command.begin() + 1, command.end()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ExpectTerminalSafe(run.out, "watch " + command[0]);
  }
}

TEST(HostileOutput, AMessageQuotingTheServiceStaysOneLine) {
  HostileService service;
  // The reply names another number, full of controls and a forged line.
  service.ServeTrace(Number, "{\"nu\":\"YT\\u001b[2J\\u0007\\r\\nparcora-query: forged\","
                             "\"status\":\"200\",\"data\":[]}");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--encoding", "gbk"}, {"--json"}}) {
    std::vector<std::string> arguments = {"--service", service.BaseUrl()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(Number);
    const ChildResult run = RunQuery(arguments);
    EXPECT_EQ(run.exitStatus, 1);
    ExpectOneLineMessages(run.err, 1);
    EXPECT_NE(run.err.find("the reply is for YT"), std::string::npos) << run.err;
  }
}

// A percent-encoded text with the hex digits after each "%" in lower case.
std::string LowerHexDigits(std::string text) {
  for (size_t at = 0; at + 2 < text.size(); ++at) {
    if (text[at] != '%') continue;
    for (size_t digit = at + 1; digit <= at + 2; ++digit) {
      if (text[digit] >= 'A' && text[digit] <= 'F') text[digit] = static_cast<char>(text[digit] + 32);
    }
  }
  return text;
}

// The official API's account in the environment for as long as it lives.
class OfficialAccountScope {
 public:
  explicit OfficialAccountScope(const std::string& key) {
    setenv("PARCORA_KD100_CUSTOMER", "C0FFEE", 1);
    setenv("PARCORA_KD100_KEY", key.c_str(), 1);
  }
  ~OfficialAccountScope() {
    unsetenv("PARCORA_KD100_CUSTOMER");
    unsetenv("PARCORA_KD100_KEY");
  }
  OfficialAccountScope(const OfficialAccountScope&) = delete;
  OfficialAccountScope& operator=(const OfficialAccountScope&) = delete;
};

// A stand-in of the official API that says the key back: in a refusal of
// detection (as received, or percent-encoded as it came in the address), or
// in a trace text.
enum class KeyEcho { RefusalAsGiven, RefusalAsSent, TraceText, TraceTextLowerHex };

class KeyEchoingService {
 public:
  explicit KeyEchoingService(KeyEcho echo)
      : echo_(echo), server_([this](const RecordedRequest& request) { return Answer(request); }) {}
  std::string BaseUrl() const { return server_.BaseUrl(); }

 private:
  std::string Answer(const RecordedRequest& request) const {
    const std::string& target = request.target;
    auto json = [](const std::string& body) {
      return LoopbackServer::Response(200, body, {}, "application/json;charset=UTF-8");
    };
    if (target.starts_with("/autonumber/auto?")) {
      const std::string sent = target.substr(target.find("key=") + 4);
      const std::string given = TrackingService::QueryValue(target, "key").value_or("");
      if (echo_ == KeyEcho::RefusalAsGiven) {
        return json("{\"result\":false,\"returnCode\":\"601\",\"message\":\"key " +
                    TrackingService::JsonEscape(given) + " 已过期\"}");
      }
      if (echo_ == KeyEcho::RefusalAsSent) {
        return json("{\"result\":false,\"returnCode\":\"601\",\"message\":\"key=" + sent + "\"}");
      }
      return json("[{\"comCode\":\"yuantong\",\"name\":\"key " + given + "\"}]");
    }
    const std::string key = KeyOf(request);
    const std::string shown =
        echo_ == KeyEcho::TraceText ? TrackingService::JsonEscape(key) : LowerHexDigits(Query_PercentEncode(key));
    return json("{\"message\":\"ok\",\"nu\":\"" + std::string(Number) +
                "\",\"ischeck\":\"0\",\"com\":\"yuantong\",\"status\":\"200\",\"state\":\"0\","
                "\"data\":[{\"time\":\"2024-05-01 08:00:00\",\"context\":\"签收 " + shown +
                "\",\"location\":\"" + shown + "\"}]}");
  }
  // The stand-in knows the key the way the service does: from its own records.
  static std::string KeyOf(const RecordedRequest&) { return getenv("PARCORA_KD100_KEY"); }

  KeyEcho echo_;
  LoopbackServer server_;
};

TEST(HostileOutput, AKeyTheServiceEchoesNeverShows) {
  const std::string key = "密钥SeCrEt42";
  const OfficialAccountScope account(key);
  const std::string encoded = Query_PercentEncode(key);
  const std::vector<std::string> forms = {key, encoded, LowerHexDigits(encoded),
                                          Code_Utf8ToAnsi(key)};
  auto expectHidden = [&forms](const std::string& text, const std::string& where) {
    for (const std::string& form : forms) {
      EXPECT_EQ(text.find(form), std::string::npos) << where << " shows the key: " << text;
    }
  };
  struct Row {
    const char* name;
    KeyEcho echo;
    int status;
  };
  const Row rows[] = {
      {"refusal says the key", KeyEcho::RefusalAsGiven, 1},
      {"refusal says the key as it was sent", KeyEcho::RefusalAsSent, 1},
      {"trace text holds the key", KeyEcho::TraceText, 0},
      {"trace text holds the key percent-encoded in lower case", KeyEcho::TraceTextLowerHex, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeyEchoingService service(row.echo);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--json"}, {"--encoding", "gbk"}, {"--method", "both"}}) {
      std::vector<std::string> arguments = {"--backend", "official", "--service", service.BaseUrl()};
      arguments.insert(arguments.end(), options.begin(), options.end());
      arguments.push_back(Number);
      const ChildResult run = RunQuery(arguments);
      EXPECT_EQ(run.exitStatus, row.status) << run.err;
      expectHidden(run.out, "standard output");
      expectHidden(run.err, "standard error");
    }
    TemporaryDirectory directory;
    const std::string database = (directory.Path() / "watch.sqlite3").string();
    ASSERT_EQ(RunWatch("add", database, {Number}).exitStatus, 0);
    const ChildResult check =
        RunWatch("check", database, {"--backend", "official", "--service", service.BaseUrl()});
    EXPECT_EQ(check.exitStatus, row.status) << check.err;
    expectHidden(check.out + check.err, "watch check");
    expectHidden(RunWatch("list", database, {"--json"}).out, "watch list");
    for (const auto& file : std::filesystem::directory_iterator(directory.Path())) {
      std::ifstream in(file.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      expectHidden(bytes, file.path().filename().string());
    }
  }
}

TEST(HostileOutput, AZeroByteInATextIsKeptWhole) {
  HostileService service;
  service.ServeTrace(Number, TrackingService::TraceReply(
                                 Number, {{"2024-05-01 08:00:00", "", "before\\u0000after", ""}}));
  const std::string expected("before\0after", 12);
  const ChildResult run = RunQuery({"--service", service.BaseUrl(), "--json", Number});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const Json document = Json::parse(run.out, nullptr, false);
  ASSERT_FALSE(document.is_discarded());
  EXPECT_EQ(document["entries"][0]["context"], expected);

  TemporaryDirectory directory;
  const std::string database = (directory.Path() / "watch.sqlite3").string();
  ASSERT_EQ(RunWatch("add", database, {Number}).exitStatus, 0);
  ASSERT_EQ(RunWatch("check", database, {"--service", service.BaseUrl()}).exitStatus, 0);
  const Json history = Json::parse(RunWatch("history", database, {Number, "--json"}).out, nullptr, false);
  ASSERT_FALSE(history.is_discarded());
  EXPECT_EQ(history["entries"][0]["context"], expected);
  // Stored with its length: a second check finds the same entry, nothing new.
  const ChildResult again = RunWatch("check", database, {"--service", service.BaseUrl()});
  EXPECT_EQ(again.out, "");
}

TEST(HostileOutput, ACommandLineThatWouldAskForSomethingElseIsRefused) {
  HostileService service;
  TemporaryDirectory directory;
  const std::string database = (directory.Path() / "watch.sqlite3").string();
  const std::string base = service.BaseUrl();
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Row rows[] = {
      {"number with a byte that is not UTF-8", {"--service", base, "YT\xff" "1"}},
      {"number cut inside a character", {"--service", base, "YT\xe4\xb8"}},
      {"watch add of such a number", {"watch", "add", "--db=" + database, "YT\xc0\xaf"}},
      {"service with a path", {"--service", base + "/api", Number}},
      {"service with a query", {"--service", base + "/?type=x", Number}},
      {"service with a fragment", {"--service", base + "#x", Number}},
      {"watch check with a service with a path",
       {"watch", "check", "--db=" + database, "--service", base + "/x/"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildResult run = RunQuery(row.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    ExpectOneLineMessages(run.err, 1);
  }
  EXPECT_EQ(service.RequestCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(database));
}

}  // namespace
