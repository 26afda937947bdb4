#include "query/kdniao_reply.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "query/json_reply_scan.h"
#include "query/kdniao_state.h"
#include "query/secret_mask.h"

namespace {

using Kind = ScannedValue::Kind;

// The positions of these names are the slots of a ReplyScan.
constexpr std::string_view kTraceMembers[] = {
    "Success", "Reason", "State", "StateEx", "LogisticCode", "ShipperCode", "EBusinessID"};
enum TraceMember { kSuccess, kReason, kState, kStateEx, kLogisticCode, kShipperCode, kEBusinessID };
constexpr std::string_view kEntryMembers[] = {"AcceptTime", "AcceptStation", "Location"};
enum EntryMember { kAcceptTime, kAcceptStation, kLocation };

constexpr std::string_view kRecognitionMembers[] = {"Success", "Reason"};
constexpr std::string_view kShipperMembers[] = {"ShipperCode", "ShipperName"};
enum RecognitionMember { kRecognitionSuccess, kRecognitionReason };
enum ShipperMember { kCode, kName };

// Reasons seen when the account, not the parcel, is the trouble: "没有可用套餐"
// (no plan for this request type), "验证数据签名失败", "非法参数", a quota of
// queries spent. How the service words an unknown EBusinessID is not known
// for certain; a reason that names the id or the merchant counts.
constexpr std::string_view kAccountWords[] = {"套餐", "签名",     "非法参数",    "查询次数",
                                              "商户", "datasign", "ebusinessid", "appkey"};

// Reads the values of a reply; the first value of the wrong kind makes the
// whole reply unreadable, since it is then not the service's JSON.
class Fields {
 public:
  explicit Fields(std::string_view appKey) : mask_(std::array{std::string(appKey)}) {}
  bool ok() const { return ok_; }

  bool Boolean(const std::optional<ScannedValue>& value) {
    if (!value || value->kind != Kind::Boolean) ok_ = false;
    return value && value->boolean;
  }

  // A string, or a number written as one; empty for null or absent.
  std::string Words(std::optional<ScannedValue>& value) {
    if (!value || value->kind == Kind::Null) return {};
    if (value->kind != Kind::String && value->kind != Kind::Number) {
      ok_ = false;
      return {};
    }
    return Masked(std::move(value->text));
  }

  // A string only; nothing for null, absent or "".
  std::optional<std::string> OptionalString(std::optional<ScannedValue>& value) {
    if (!value || value->kind == Kind::Null) return std::nullopt;
    if (value->kind != Kind::String) {
      ok_ = false;
      return std::nullopt;
    }
    if (value->text.empty()) return std::nullopt;
    return Masked(std::move(value->text));
  }

  std::string String(std::optional<ScannedValue>& value) {
    return OptionalString(value).value_or(std::string());
  }

  // A state code, written as a number or as a string of digits.
  std::optional<int> StateCode(const std::optional<ScannedValue>& value) {
    if (!value || value->kind == Kind::Null) return std::nullopt;
    if (value->kind != Kind::String && value->kind != Kind::Number) {
      ok_ = false;
      return std::nullopt;
    }
    const std::string& text = value->text;
    if (text.empty() && value->kind == Kind::String) return std::nullopt;
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc() || end != text.data() + text.size() || code < 0) {
      ok_ = false;
      return std::nullopt;
    }
    return code;
  }

 private:
  std::string Masked(std::string text) const {
    mask_.MaskUtf8(text);
    return text;
  }

  SecretMask mask_;
  bool ok_ = true;
};

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

KdniaoOutcome OutcomeOf(bool success, const std::string& reason, bool empty) {
  if (!success && Kdniao_IsAccountRefusal(reason)) return KdniaoOutcome::Credentials;
  if (empty) return KdniaoOutcome::NotFound;
  return KdniaoOutcome::Ok;
}

}  // namespace

bool Kdniao_IsAccountRefusal(std::string_view reason) {
  const std::string lower = AsciiLower(reason);
  return std::any_of(std::begin(kAccountWords), std::end(kAccountWords),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

KdniaoTrace Kdniao_ReadTrace(std::string_view reply, std::string_view appKey) {
  ReplyScan scan = Reply_Scan(reply, {kTraceMembers, "Traces", kEntryMembers});
  KdniaoTrace trace;
  if (!scan.readable) return trace;

  Fields read(appKey);
  ScannedFields& members = scan.members;
  trace.success = read.Boolean(members[kSuccess]);
  trace.reason = read.Words(members[kReason]);
  const KdniaoState state =
      Kdniao_MapState(read.StateCode(members[kState]), read.StateCode(members[kStateEx]));
  trace.number = read.Words(members[kLogisticCode]);
  trace.shipperCode = read.Words(members[kShipperCode]);
  trace.businessId = read.Words(members[kEBusinessID]);

  // The service lists the oldest entry first; the program shows the newest first.
  trace.entries.reserve(scan.items.size());
  for (auto item = scan.items.rbegin(); item != scan.items.rend(); ++item) {
    trace.entries.push_back({read.String((*item)[kAcceptTime]),
                             read.String((*item)[kAcceptStation]),
                             read.OptionalString((*item)[kLocation])});
  }
  if (!read.ok()) return KdniaoTrace{};

  trace.state = state.state;
  trace.delivered = state.delivered;
  trace.awaitingPickup = state.awaitingPickup;
  trace.outcome = OutcomeOf(trace.success, trace.reason, trace.entries.empty());
  return trace;
}

KdniaoRecognition Kdniao_ReadRecognition(std::string_view reply, std::string_view appKey) {
  ReplyScan scan = Reply_Scan(reply, {kRecognitionMembers, "Shippers", kShipperMembers});
  KdniaoRecognition recognition;
  if (!scan.readable) return recognition;

  Fields read(appKey);
  recognition.success = read.Boolean(scan.members[kRecognitionSuccess]);
  recognition.reason = read.Words(scan.members[kRecognitionReason]);
  for (ScannedFields& item : scan.items) {
    KdniaoShipper shipper{read.String(item[kCode]), read.String(item[kName])};
    if (!shipper.code.empty()) recognition.shippers.push_back(std::move(shipper));
  }
  if (!read.ok()) return KdniaoRecognition{};

  recognition.outcome =
      OutcomeOf(recognition.success, recognition.reason, recognition.shippers.empty());
  return recognition;
}
