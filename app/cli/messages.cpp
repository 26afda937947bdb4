#include "messages.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* TextDomain = "parcora";

// The catalogue folder beside the program: bin/../share/locale once
// installed under any prefix, and the same place in a build tree, so the
// tests run the catalogue just built. /proc/self/exe names the program
// itself, whatever link or PATH it was started through.
std::string CatalogueFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return PARCORA_LOCALE_DIR;
  return (program.parent_path() / PARCORA_LOCALE_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace

void Cli_OpenMessageCatalogue() {
  std::setlocale(LC_ALL, "");
  bindtextdomain(TextDomain, CatalogueFolder().c_str());
  // Every text parcora-query writes is UTF-8, whatever the locale's own
  // character set, so its messages are too.
  bind_textdomain_codeset(TextDomain, "UTF-8");
}

std::string Cli_FillMessage(std::string_view message,
                            std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> given(values);
  std::string filled;
  size_t next = 0;  // the value an unnumbered %s takes
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '%' || i + 1 == message.size()) {
      filled += message[i];
      continue;
    }
    if (message[i + 1] == '%') {
      filled += '%';
      ++i;
      continue;
    }
    // %s or %N$s; anything else is left as it stands.
    size_t at = i + 1;
    size_t number = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && number < 1000) {
      number = number * 10 + static_cast<size_t>(message[at] - '0');
      ++at;
    }
    const bool numbered = at > i + 1;
    size_t index = next;
    if (numbered) {
      if (at >= message.size() || message[at] != '$' || number == 0) {
        filled += message[i];
        continue;
      }
      index = number - 1;
      ++at;
    }
    if (at >= message.size() || message[at] != 's') {
      filled += message[i];
      continue;
    }
    if (index < given.size()) filled += given[index];
    if (!numbered) ++next;
    i = at;
  }
  return filled;
}

std::string Cli_Local(const char* english, std::initializer_list<std::string_view> values) {
  // The empty message's entry is the catalogue's own header.
  if (*english == '\0') return {};
  return Cli_FillMessage(dgettext(TextDomain, english), values);
}

std::string Cli_Phrase(Phrasing phrasing, const char* english,
                       std::initializer_list<std::string_view> values) {
  if (phrasing == Phrasing::English) return Cli_FillMessage(english, values);
  return Cli_Local(english, values);
}
