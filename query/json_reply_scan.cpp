#include "query/json_reply_scan.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Kind = ScannedValue::Kind;

constexpr int kOther = -1;  // a member nobody asked for
constexpr int kList = -2;   // the list member

int IndexOf(std::span<const std::string_view> names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return kOther;
}

void AppendJsonString(std::string& out, const std::string& text) {
  // The parser has checked the text is UTF-8, so nothing is replaced here.
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The events of nlohmann's SAX parser, which walks the text without
// recursion. Returning false ends the pass (and makes the reply unreadable).
// depth_ counts the open objects and arrays; the list, an item of it and a
// kept member's object or array remember the depth inside them.
class ScanHandler {
 public:
  ScanHandler(const ReplyShape& shape, ReplyScan& scan) : shape_(shape), scan_(scan) {
    scan_.members.assign(shape_.members.size(), std::nullopt);
  }

  bool null() { return Scalar(ScannedValue{}, "null"); }
  bool boolean(bool value) {
    return Scalar(ScannedValue{Kind::Boolean, value, {}}, value ? "true" : "false");
  }
  bool number_integer(Json::number_integer_t value) { return Number(std::to_string(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Number(std::to_string(value)); }
  bool number_float(Json::number_float_t, const Json::string_t& text) { return Number(text); }
  bool string(Json::string_t& value) {
    if (capture_) {
      CaptureSeparator();
      AppendJsonString(*capture_, value);
      return true;
    }
    if (!Placeable()) return false;
    if (InList()) return OtherItem();
    // Only a kept member's text is copied out of the parser's buffer.
    if (std::optional<ScannedValue>* slot = Slot()) {
      *slot = ScannedValue{Kind::String, false, std::move(value)};
    }
    return true;
  }
  bool binary(Json::binary_t&) { return false; }  // never part of JSON text

  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close('}'); }
  bool end_array() { return Close(']'); }

  bool key(Json::string_t& name) {
    if (capture_) {
      if (!captureFirst_.back()) capture_->push_back(',');
      captureFirst_.back() = false;
      AppendJsonString(*capture_, name);
      capture_->push_back(':');
      afterKey_ = true;
    } else if (depth_ == 1 && !rootIsList_) {
      member_ = !shape_.listName.empty() && name == shape_.listName ? kList
                                                                     : IndexOf(shape_.members, name);
    } else if (itemDepth_ != 0 && depth_ == itemDepth_) {
      itemMember_ = IndexOf(shape_.itemMembers, name);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  // The value of the list member itself (not an item of it).
  bool AtListMember() const { return !rootIsList_ && depth_ == 1 && member_ == kList; }
  // Directly inside the list, where its items stand.
  bool InList() const { return listDepth_ != 0 && depth_ == listDepth_; }
  // Only an object or an array may stand for the whole reply, and only
  // an array or null for the list.
  bool Placeable() const { return depth_ != 0 && !AtListMember(); }

  // Where a value at the current place is kept; nullptr for a value nobody asked for.
  std::optional<ScannedValue>* Slot() {
    if (!rootIsList_ && depth_ == 1 && member_ >= 0) {
      return &scan_.members[static_cast<size_t>(member_)];
    }
    if (itemDepth_ != 0 && depth_ == itemDepth_ && itemMember_ >= 0) {
      return &scan_.items.back()[static_cast<size_t>(itemMember_)];
    }
    return nullptr;
  }

  bool CountItem() { return ++itemCount_ <= kReplyMaxItems; }

  // An item of the list that is not an object.
  bool OtherItem() { return CountItem() && shape_.otherItems == OtherItems::Skipped; }

  void CaptureSeparator() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!captureFirst_.back()) capture_->push_back(',');
    captureFirst_.back() = false;
  }

  bool Number(std::string text) {
    if (capture_) {
      CaptureSeparator();
      *capture_ += text;
      return true;
    }
    return Scalar(ScannedValue{Kind::Number, false, std::move(text)}, {});
  }

  bool Scalar(ScannedValue value, std::string_view written) {
    if (capture_) {
      CaptureSeparator();
      *capture_ += written;
      return true;
    }
    if (depth_ == 0) return false;
    if (AtListMember()) {
      // A null list says what an absent one says; any other scalar is no list.
      if (value.kind != Kind::Null) return false;
      scan_.listPresent = false;
      scan_.items.clear();
      return true;
    }
    if (InList()) return OtherItem();
    if (std::optional<ScannedValue>* slot = Slot()) *slot = std::move(value);
    return true;
  }

  void OpenList() {
    scan_.listPresent = true;
    scan_.items.clear();
    itemCount_ = 0;
    listDepth_ = depth_ + 1;
  }

  bool Open(bool array) {
    if (capture_) {
      CaptureSeparator();
      capture_->push_back(array ? '[' : '{');
      captureFirst_.push_back(true);
    } else if (depth_ == 0) {
      if (array) {
        if (!shape_.listAtTop) return false;
        rootIsList_ = true;
        OpenList();
      }
    } else if (AtListMember()) {
      if (!array) return false;
      OpenList();
    } else if (InList()) {
      if (array) {
        if (!OtherItem()) return false;
      } else {
        if (!CountItem()) return false;
        scan_.items.emplace_back(shape_.itemMembers.size());
        itemDepth_ = depth_ + 1;
        itemMember_ = kOther;
      }
    } else if (std::optional<ScannedValue>* slot = Slot()) {
      // A kept member holds an object or an array: its JSON text is kept
      // and the reader decides what that means.
      *slot = ScannedValue{Kind::Container, false, std::string(1, array ? '[' : '{')};
      capture_ = &(*slot)->text;
      captureDepth_ = depth_ + 1;
      captureFirst_.assign(1, true);
    }
    return ++depth_ <= kReplyMaxDepth;
  }

  bool Close(char closing) {
    if (capture_) {
      capture_->push_back(closing);
      captureFirst_.pop_back();
      if (depth_ == captureDepth_) capture_ = nullptr;
    }
    if (depth_ == itemDepth_) itemDepth_ = 0;
    if (depth_ == listDepth_) listDepth_ = 0;
    --depth_;
    return true;
  }

  const ReplyShape& shape_;
  ReplyScan& scan_;
  int depth_ = 0;
  bool rootIsList_ = false;
  int member_ = kOther;
  int listDepth_ = 0;
  size_t itemCount_ = 0;
  int itemDepth_ = 0;
  int itemMember_ = kOther;
  // The text of a kept member whose value is an object or an array, while
  // it is being written; nullptr otherwise.
  std::string* capture_ = nullptr;
  int captureDepth_ = 0;
  std::vector<bool> captureFirst_;  // per open level of it: nothing written yet
  bool afterKey_ = false;
};

}  // namespace

ReplyScan Reply_Scan(std::string_view json, const ReplyShape& shape) {
  ReplyScan scan;
  ScanHandler handler(shape, scan);
  scan.readable = Json::sax_parse(json.data(), json.data() + json.size(), &handler);
  if (!scan.readable) scan = ReplyScan{};
  return scan;
}
