#include "console_output.h"

#include <cstdio>
#include <string>

#include "terminal_text.h"

namespace {

void WriteOut(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// Standard output is one stream: a line start left by one write is seen by
// the next.
class StandardOutput {
 public:
  void Write(std::string_view bytes, OutputEncoding encoding) {
    std::string shown;
    stream_.Append(shown, bytes, encoding);
    WriteOut(shown);
  }
  void Release() {
    std::string shown;
    stream_.Release(shown);
    WriteOut(shown);
  }
  // What is held back at the end is shown before the program's streams close.
  ~StandardOutput() { Release(); }

 private:
  TerminalStream stream_;
};

StandardOutput& Output() {
  static StandardOutput output;
  return output;
}

}  // namespace

void Cli_Write(std::string_view bytes, OutputEncoding encoding) { Output().Write(bytes, encoding); }

void Cli_Flush() {
  Output().Release();
  std::fflush(stdout);
}

void Cli_Say(std::string_view message) {
  Cli_Flush();
  std::string line(Cli_MessagePrefix);
  Cli_AppendTerminalSafe(line, message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
