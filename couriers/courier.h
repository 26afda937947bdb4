#pragma once
// One courier as the directory lists it. Texts are UTF-8.

#include <string>
#include <vector>

// A regular expression that a whole tracking number (spaces and hyphens
// dropped, letters upper-cased) may match. A sure pattern belongs to this
// courier alone (a letter prefix of its own); an unsure one has a shape that
// other couriers' numbers share, so a match is only a guess.
struct NumberPattern {
  std::string regex;
  bool sure = false;
};

struct Courier {
  std::string kuaidi100Code;  // never empty
  std::string kdniaoCode;     // empty where kdniao has none
  std::string name;           // the Chinese name, 顺丰速运
  std::vector<std::string> aliases;
  std::vector<NumberPattern> patterns;
  // A query for this courier needs digits of the sender's or recipient's phone.
  bool asksForPhone = false;
};
