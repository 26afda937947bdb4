#pragma once
// parcora-query's messages in the user's language. Each message is written
// in English where it is said and looked up in the "parcora" catalogue (GNU
// gettext, po/*.po); with no catalogue for the user's language, or no entry,
// it stays the English text, so the English itself is the key a translation
// is found by and no lookup ever shows anything else.
//
// A message's values go where it says %s (a translation may write %1$s,
// %2$s to put them in another order), never pasted around it, so that a
// translation holds the whole sentence; a literal percent sign is %%.
// Every message is taken as a printf-style format when the catalogue is
// extracted (scripts/update-catalogue.sh), so `msgfmt --check` refuses a
// translation whose placeholders differ from its English.
//
// What scripts read never changes with the language: JSON documents, the
// failure kinds' names and the report stay as they are (Phrasing::English).

#include <initializer_list>
#include <string>
#include <string_view>

// Marks an English message in a constant table so that the catalogue holds
// it; it is translated where it is shown (Cli_Local).
#define CLI_MESSAGE(english) english

enum class Phrasing {
  Local,    // the user's language: what people read on the terminal
  English,  // always English: what a script reads (JSON members' messages)
};

// Takes the user's locale from the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and opens the catalogue; once, as the program starts.
// Until then, and in the tests' own processes, every message is English.
// The catalogues are looked up beside the program, in the share/locale
// folder an installation puts next to bin/ (a build tree mirrors it).
void Cli_OpenMessageCatalogue();

// The message in the user's language with `values` in its %s places.
std::string Cli_Local(const char* english, std::initializer_list<std::string_view> values = {});

// The same in the phrasing asked for.
std::string Cli_Phrase(Phrasing phrasing, const char* english,
                       std::initializer_list<std::string_view> values = {});

// Puts `values` into a message's %s, %N$s and %% places, in order (or in the
// order the numbers say). A place without its value stays empty.
std::string Cli_FillMessage(std::string_view message,
                            std::initializer_list<std::string_view> values);
