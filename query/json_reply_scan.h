#pragma once
// One pass over a service's JSON reply that keeps only the members a reader
// asks for: a few top-level members and one list of objects (a trace's
// entries, the companies or couriers a number may belong to). Everything
// else is skipped as it streams past, so a reply costs little more than its
// own bytes whatever it holds: no tree of the document is built, nesting
// deeper than the replies ever go stops the pass, and so does a list longer
// than any real one. Every reply reader of the query goes through here.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A member's value as the reply wrote it.
struct ScannedValue {
  enum class Kind { Null, Boolean, Number, String, Container };
  Kind kind = Kind::Null;
  bool boolean = false;
  // A string's UTF-8, a number's JSON text, an object's or array's compact
  // JSON text; empty for null and booleans.
  std::string text;
};

// One slot per name asked for, in the order asked; nothing where the member is absent.
using ScannedFields = std::vector<std::optional<ScannedValue>>;

// What an item of the list that is not an object makes of the reply.
enum class OtherItems {
  Unreadable,  // the reply is not the service's JSON
  Skipped,     // it is no item, and the rest is read all the same
};

struct ReplyShape {
  std::span<const std::string_view> members{};      // top-level members to keep
  std::string_view listName{};                      // the one list whose objects are kept
  std::span<const std::string_view> itemMembers{};  // the members kept of each of its objects
  OtherItems otherItems = OtherItems::Unreadable;
  // The reply may be the list itself (an array at the top) rather than an
  // object; an object at the top is read for its members all the same.
  bool listAtTop = false;
};

// Deeper than any reply goes (a reply needs three levels).
inline constexpr int kReplyMaxDepth = 64;
// Far more items than any parcel's trace or any number's candidates have;
// every item counts, objects or not.
inline constexpr size_t kReplyMaxItems = 10000;

struct ReplyScan {
  // A complete JSON value within the limits, of the shape asked for: an
  // object (or an array, where the list may stand at the top) whose list,
  // when present and not null, is an array. When false the rest is
  // incomplete and must not be used.
  bool readable = false;
  ScannedFields members;
  bool listPresent = false;  // the list is there and not null
  std::vector<ScannedFields> items;
};

// Reads UTF-8 JSON text strictly: a byte that is not UTF-8, a zero byte, or
// anything after the value makes it unreadable. A member that appears twice
// keeps its last value, a list that appears twice its last items.
ReplyScan Reply_Scan(std::string_view json, const ReplyShape& shape);
