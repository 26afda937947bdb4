#include "query/kdniao_reply_scan.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Kind = KdniaoValue::Kind;

constexpr int kOther = -1;  // a member nobody asked for
constexpr int kList = -2;   // the list member

int IndexOf(std::span<const std::string_view> names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return kOther;
}

// The events of nlohmann's SAX parser, which walks the text without
// recursion. Returning false ends the pass (and makes the reply unreadable).
// Depth counts the open objects and arrays: 1 is inside the reply, 2 inside
// one of its members' values (for the list: the array), 3 inside an entry.
class ScanHandler {
 public:
  ScanHandler(const KdniaoReplyShape& shape, KdniaoScan& scan) : shape_(shape), scan_(scan) {
    scan_.members.assign(shape_.members.size(), std::nullopt);
  }

  bool null() { return Scalar(KdniaoValue{}); }
  bool boolean(bool value) { return Scalar(KdniaoValue{Kind::Boolean, value, {}}); }
  bool number_integer(Json::number_integer_t value) {
    return Scalar(KdniaoValue{Kind::Number, false, std::to_string(value)});
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Scalar(KdniaoValue{Kind::Number, false, std::to_string(value)});
  }
  bool number_float(Json::number_float_t, const Json::string_t& text) {
    return Scalar(KdniaoValue{Kind::Number, false, text});
  }
  bool string(Json::string_t& value) {
    // Only a kept member's text is copied out of the parser's buffer.
    if (!Acceptable() || (depth_ == 1 && InList())) return false;
    if (std::optional<KdniaoValue>* slot = Slot()) {
      *slot = KdniaoValue{Kind::String, false, std::move(value)};
    }
    return true;
  }
  bool binary(Json::binary_t&) { return false; }  // never part of JSON text

  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    if (depth_ == 1) {
      member_ = name == shape_.listName ? kList : IndexOf(shape_.members, name);
    } else if (depth_ == 3 && member_ == kList) {
      itemMember_ = IndexOf(shape_.itemMembers, name);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  bool InList() const { return member_ == kList; }

  // A scalar may stand anywhere but as the reply itself or as the list or one of its entries.
  bool Acceptable() const {
    if (depth_ == 0) return false;
    if (depth_ == 2 && InList()) return false;
    return true;
  }

  // Where a value at the current place is kept; nullptr for a value nobody asked for.
  std::optional<KdniaoValue>* Slot() {
    if (depth_ == 1 && member_ >= 0) return &scan_.members[static_cast<size_t>(member_)];
    if (depth_ == 3 && InList() && itemMember_ >= 0) {
      return &scan_.items.back()[static_cast<size_t>(itemMember_)];
    }
    return nullptr;
  }

  bool Scalar(KdniaoValue value) {
    if (!Acceptable()) return false;
    if (depth_ == 1 && InList()) {
      // "Traces": null says what an absent list says; any other scalar is no list.
      if (value.kind != Kind::Null) return false;
      scan_.listPresent = false;
      scan_.items.clear();
      return true;
    }
    if (std::optional<KdniaoValue>* slot = Slot()) *slot = std::move(value);
    return true;
  }

  bool Open(bool array) {
    if (depth_ == 0 && array) return false;  // the reply is an object
    if (depth_ == 1 && InList()) {
      if (!array) return false;
      scan_.listPresent = true;
      scan_.items.clear();
    } else if (depth_ == 2 && InList()) {
      if (array || scan_.items.size() >= kKdniaoMaxItems) return false;
      scan_.items.emplace_back(shape_.itemMembers.size());
      itemMember_ = kOther;
    } else if (std::optional<KdniaoValue>* slot = Slot()) {
      // A kept member holds an object or an array: the reader decides what that means.
      *slot = KdniaoValue{Kind::Container, false, {}};
    }
    return ++depth_ <= kKdniaoMaxDepth;
  }

  bool Close() {
    --depth_;
    return true;
  }

  const KdniaoReplyShape& shape_;
  KdniaoScan& scan_;
  int depth_ = 0;
  int member_ = kOther;
  int itemMember_ = kOther;
};

}  // namespace

KdniaoScan Kdniao_ScanReply(std::string_view json, const KdniaoReplyShape& shape) {
  KdniaoScan scan;
  ScanHandler handler(shape, scan);
  scan.readable = Json::sax_parse(json.data(), json.data() + json.size(), &handler);
  return scan;
}
