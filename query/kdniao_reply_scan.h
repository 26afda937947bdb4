#pragma once
// One pass over a 快递鸟 reply that keeps only the members asked for: a few
// top-level members and one list of flat objects (the traces, the couriers a
// number may belong to). Everything else is skipped as it streams past, so a
// reply costs little more than its own bytes whatever it holds: no tree of
// the document is built, nesting deeper than the replies ever go stops the
// pass, and so does a list longer than any real one.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A member's value as the reply wrote it.
struct KdniaoValue {
  enum class Kind { Null, Boolean, Number, String, Container };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's UTF-8, a number's JSON text; empty otherwise
};

// One slot per name asked for, in the order asked; nothing where the member is absent.
using KdniaoFields = std::vector<std::optional<KdniaoValue>>;

struct KdniaoReplyShape {
  std::span<const std::string_view> members;      // top-level members to keep
  std::string_view listName;                      // the one list whose objects are kept
  std::span<const std::string_view> itemMembers;  // the members kept of each of its objects
};

// Deeper than any reply goes (a reply needs three levels).
inline constexpr int kKdniaoMaxDepth = 64;
// Far more entries than any parcel's trace has.
inline constexpr size_t kKdniaoMaxItems = 10000;

struct KdniaoScan {
  // A complete JSON object within the limits whose list, when present and
  // not null, is an array of objects. When false the rest is incomplete.
  bool readable = false;
  KdniaoFields members;
  bool listPresent = false;  // the list is there and not null
  std::vector<KdniaoFields> items;
};

// Reads UTF-8 JSON text (strictly: a byte that is not UTF-8, or anything
// after the object, makes it unreadable). A member that appears twice keeps
// its last value.
KdniaoScan Kdniao_ScanReply(std::string_view json, const KdniaoReplyShape& shape);
