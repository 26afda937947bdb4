#pragma once
// What the window has learnt about a tracking number during this run: the
// phone digits and the courier the user gave for it, and the companies its
// last query offered. The window's queries of that number (button and timed)
// use the digits and the courier; nothing of it outlives the run, except
// that a number on the watch list gets the digits and the courier stored
// there too, so the list and the command line use them as well.
//
// Numbers are UTF-8, exactly as typed (the key of a query's result.number).

#include <optional>
#include <string>
#include <vector>

#include "query/query_result.h"

struct RememberedNumber {
  // The kuaidi100 code of the courier the user chose; nothing: detect it.
  std::optional<std::string> company;
  // The last four digits of a phone; empty when none were given.
  std::string phone;
  // The companies the number's last query offered, for the courier chooser.
  std::vector<CompanyCandidate> candidates;
};

// What is remembered of the number; an empty value when nothing is.
RememberedNumber Window_RememberedNumber(const std::string& number);

// Remember digits or a courier (nothing: detect again) for the number, and
// store them on the watch list when the number is on it. The result says
// whether the list took them: false when the number is not on the list or
// the list cannot be written (the run still remembers them).
bool Window_RememberPhone(const std::string& number, const std::string& digits);
bool Window_RememberCompany(const std::string& number, const std::optional<std::string>& company);
// Candidates are only remembered, never stored; an empty list keeps the last.
void Window_RememberCandidates(const std::string& number, std::vector<CompanyCandidate> candidates);

// Forgets every number: the program's end, or a test's fresh start.
void Window_ForgetNumbers();
