// What parcora-query lets reach a terminal, on arbitrary writes in either
// encoding: standard output keeps only tab, LF and CR of the control
// characters and no line of it begins with the program's prefix, however
// the writes split it; a message is one line without a control character;
// JSON with its controls escaped is the same document.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/cli/terminal_text.h"
#include "fuzz/fuzz_input.h"

namespace {

void Expect(bool condition) {
  if (!condition) std::abort();
}

bool IsControl(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
}

void ExpectShown(const std::string& shown) {
  bool lineStart = true;
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    Expect(!IsControl(byte));
    if (lineStart) Expect(shown.compare(i, 14, "parcora-query:") != 0);
    lineStart = byte == '\n' || byte == '\r';
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  TerminalStream stream;
  std::string shown;
  for (int write = 0; write < 8; ++write) {
    const OutputEncoding encoding = input.Flag() ? OutputEncoding::Gbk : OutputEncoding::Utf8;
    const std::string bytes = input.Text();
    stream.Append(shown, bytes, encoding);
  }
  stream.Release(shown);
  ExpectShown(shown);

  const std::string message = input.Text();
  const std::string line = Cli_TerminalSafe(message);
  for (const char c : line) Expect(!IsControl(static_cast<unsigned char>(c)) && c != '\n' && c != '\r' && c != '\t');

  const nlohmann::json value = message;
  const std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string escaped = Cli_JsonEscapingControls(json);
  Expect(escaped.find('\x7F') == std::string::npos);
  Expect(nlohmann::json::parse(escaped) == nlohmann::json::parse(json));
  return 0;
}
