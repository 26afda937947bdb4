#pragma once
// The couriers Parcora knows: their codes at kuaidi100 and kdniao, names,
// aliases, number patterns and whether they ask for phone digits.
//
// The built-in directory is read from couriers/couriers.json, which the build
// embeds (and installs beside the programs for scripts); a test loads that
// file and refuses any fault in it, so reading it never fails at run time.
//
// Guess() orders couriers by how a number looks. Patterns only order guesses:
// when the user (or the message a number came from) names a courier, the
// caller queries that courier, whatever the patterns say.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "couriers/courier.h"

class RegexEngine;

enum class DataProblemKind {
  NotJson,         // the bytes are not JSON
  NotCourierList,  // no "couriers" array of objects
  MissingField,    // kuaidi100, name, patterns or asksForPhone missing or of the wrong type
  MalformedCode,   // a kuaidi100 code not in [a-z0-9_], a kdniao code not in [A-Z0-9_]
  DuplicateKey,    // a code, name or alias that names two couriers (ASCII case ignored)
  BadPattern,      // a pattern PCRE2 refuses, or one that matches the empty number
};

struct DataProblem {
  DataProblemKind kind;
  size_t entry = 0;   // index in the couriers array
  std::string value;  // the field, code, name or pattern at fault
};

struct CourierGuess {
  const Courier* courier = nullptr;
  bool sure = false;  // a sure pattern matched
};

class CourierDirectory {
 public:
  struct Loaded;

  // Reads a data file. With any problem the directory is empty: a data file
  // is used whole or not at all.
  static Loaded Load(std::string_view json);
  // The embedded data file, read once.
  static const CourierDirectory& BuiltIn();

  CourierDirectory();
  ~CourierDirectory();
  CourierDirectory(CourierDirectory&&) noexcept;
  CourierDirectory& operator=(CourierDirectory&&) noexcept;

  // In the data file's order: the couriers users meet most first.
  const std::vector<Courier>& Couriers() const { return couriers_; }

  // Lookups by one service's code, ASCII case ignored, spaces around it
  // dropped; null when unknown. The pointers live as long as the directory.
  const Courier* ByKuaidi100(std::string_view code) const;
  const Courier* ByKdniao(std::string_view code) const;
  // A code of either service, the Chinese name or an alias: "顺丰", "SF",
  // "shunfeng" and " 顺丰速运 " all give 顺丰速运. Full-width letters count as
  // their ASCII twins.
  const Courier* Find(std::string_view nameOrCode) const;

  // The courier's code at the other service; empty when it has none there or
  // the code is unknown.
  std::string KdniaoFromKuaidi100(std::string_view kuaidi100Code) const;
  std::string Kuaidi100FromKdniao(std::string_view kdniaoCode) const;

  // Couriers for a chooser as the user types: those whose name, alias or code
  // contains the text, ranked: a whole name, alias or code first, then one
  // that begins with the text, then one that contains it; ties keep the data
  // file's order. An empty text lists every courier.
  std::vector<const Courier*> Search(std::string_view text) const;

  // The couriers whose patterns match the whole number (normalised as
  // TrackingNumber_Normalize does): sure matches first, then unsure ones,
  // each in the data file's order; each courier once.
  std::vector<CourierGuess> Guess(std::string_view number) const;

 private:
  const Courier* ByKey(const std::map<std::string, size_t, std::less<>>& index,
                       std::string_view code) const;

  std::vector<Courier> couriers_;
  // For each courier, its patterns compiled in the same order.
  std::vector<std::vector<std::unique_ptr<RegexEngine>>> compiled_;
  std::map<std::string, size_t, std::less<>> byKuaidi100_;
  std::map<std::string, size_t, std::less<>> byKdniao_;
  std::map<std::string, size_t, std::less<>> byAnyKey_;
};

struct CourierDirectory::Loaded {
  CourierDirectory directory;
  std::vector<DataProblem> problems;
};
