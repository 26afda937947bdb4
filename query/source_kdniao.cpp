// 快递鸟's instant query (RequestType 8001 or 1002, as the account's plan
// has it) and its number recognition (2002, the first courier it names
// used). Every request is signed with the AppKey, which never goes out and
// is masked in whatever a reply says.

#include <memory>
#include <optional>
#include <string>

#include "query/failure_reasons.h"
#include "query/kdniao_reply.h"
#include "query/kdniao_request.h"
#include "query/trace_source.h"

namespace {

bool SameNumber(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A refusal or an empty reply as a failure of the kind given.
QueryFailure Refused(FailureKind kind, const std::string& reason) {
  return QueryFailure{.kind = kind, .serviceMessage = reason};
}

class KdniaoConversation final : public SourceConversation {
 public:
  explicit KdniaoConversation(const SourceCall& call) : call_(call) {}

  SourceDetection Detect() override {
    SourceDetection detection;
    const std::string number = call_.input.numberAsGiven();
    if (number.empty()) return detection;
    std::string reply;
    if (auto fault = Send(Kdniao_RecognitionRequest(call_.settings, number), reply)) {
      detection.failure = fault;
      return detection;
    }
    KdniaoRecognition recognition = Kdniao_ReadRecognition(reply, call_.settings.kdniao.appKey);
    switch (recognition.outcome) {
      case KdniaoOutcome::Ok:
        detection.courier = recognition.shippers.front().code;
        for (KdniaoShipper& shipper : recognition.shippers) {
          detection.candidates.push_back({std::move(shipper.code), std::move(shipper.name)});
        }
        break;
      case KdniaoOutcome::Credentials:
        detection.failure = Refused(FailureKind::Credentials, recognition.reason);
        break;
      case KdniaoOutcome::NotFound:
        detection.failure = Refused(FailureKind::NoCompany, recognition.reason);
        break;
      case KdniaoOutcome::Unreadable:
        detection.failure = QueryFailure{.kind = FailureKind::Unreadable};
        break;
    }
    return detection;
  }

  SourceAnswer Trace(const std::string& courier) override {
    SourceAnswer answer;
    answer.courier = courier;
    const std::string number = call_.input.numberAsGiven();
    if (number.empty()) {
      answer.failure = QueryFailure{.kind = FailureKind::NotFound};
      return answer;
    }
    // The service asks every trace for its courier's code.
    if (courier.empty()) {
      answer.failure = QueryFailure{.kind = FailureKind::NoCompany};
      return answer;
    }
    std::string reply;
    if (auto fault =
            Send(Kdniao_TraceRequest(call_.settings, courier, number, call_.phone), reply)) {
      answer.failure = fault;
      return answer;
    }
    KdniaoTrace trace = Kdniao_ReadTrace(reply, call_.settings.kdniao.appKey);
    switch (trace.outcome) {
      case KdniaoOutcome::Ok:
        break;
      case KdniaoOutcome::Credentials:
        answer.failure = Refused(FailureKind::Credentials, trace.reason);
        return answer;
      case KdniaoOutcome::NotFound:
        answer.failure = Refused(FailureKind::NotFound, trace.reason);
        return answer;
      case KdniaoOutcome::Unreadable:
        answer.failure = QueryFailure{.kind = FailureKind::Unreadable};
        return answer;
    }
    // The service writes the number back, letters in either case.
    if (!trace.number.empty() && !SameNumber(trace.number, number)) {
      answer.failure = QueryFailure{.kind = FailureKind::Mismatch, .echoedNumber = trace.number};
      return answer;
    }
    for (KdniaoEntry& entry : trace.entries) {
      answer.entries.push_back(
          {std::move(entry.time), std::nullopt, std::move(entry.context), std::move(entry.location)});
    }
    answer.state = trace.state;
    answer.delivered = trace.delivered;
    answer.waitsForPickup = trace.awaitingPickup;
    answer.echoed = true;
    return answer;
  }

 private:
  // Sends a signed request; the fault of a request that could not be made
  // (no account, no signature) or of the exchange, or nothing.
  std::optional<QueryFailure> Send(const std::optional<WebRequest>& request, std::string& reply) {
    if (!request) {
      const KdniaoAccount& account = call_.settings.kdniao;
      const bool hasAccount = !account.businessId.empty() && !account.appKey.empty();
      return QueryFailure{.kind = FailureKind::Credentials, .notSigned = hasAccount};
    }
    ExchangeRecord record{.sent = true};
    FetchedPage page = call_.input.exchange(*request);
    record.outcome = std::move(page.outcome);
    reply = Bytes_TakeText(std::move(page.body));
    return Failure_OfExchange(record);
  }

  const SourceCall& call_;
};

class KdniaoSource final : public TraceSource {
 public:
  CourierCoding Coding() const override { return CourierCoding::Kdniao; }
  std::unique_ptr<SourceConversation> Start(const SourceCall& call) const override {
    return std::make_unique<KdniaoConversation>(call);
  }
};

}  // namespace

const TraceSource& Source_Kdniao() {
  static const KdniaoSource source;
  return source;
}
