// The tracking service's query API for customers with a key: detection at
// /autonumber/auto, then the signed query. A refusal of either is the
// service's word on the account; the frames are made from the entries.

#include <memory>
#include <optional>
#include <string>

#include "query/failure_reasons.h"
#include "query/official_api.h"
#include "query/parcel_state.h"
#include "query/reply_reading.h"
#include "query/trace_source.h"
#include "text/code_page.h"

namespace {

bool Echoes(const Text& echoed, const Text& number) { return !number.empty() && echoed == number; }

class OfficialConversation final : public SourceConversation {
 public:
  explicit OfficialConversation(const SourceCall& call) : call_(call) {}

  SourceDetection Detect() override {
    detected_ = true;
    detection_ = {};
    SourceDetection detection;
    const Text number = call_.input.number();
    if (number.empty()) return detection;
    const SourceSettings& settings = call_.settings;
    // The key travels in the address alone: the default Referer would repeat
    // the address, and a redirect would carry it to another host.
    const std::string reply = Exchange(
        WebRequest{.url = Official_DetectionAddress(settings.base, number, settings.official.key),
                   .extraHeaders = "Referer: " + settings.base + "/"},
        detection_);
    OfficialDetection read = Official_ReadDetection(reply);
    if (auto& refusal = read.refusal) {
      refusal->kind = FailureKind::Credentials;
      detection.failure = refusal;
      return detection;
    }
    detection.candidates = std::move(read.candidates);
    if (!detection.candidates.empty()) {
      detection.courier = detection.candidates.front().code;
    } else if (auto fault = Failure_OfExchange(detection_)) {
      detection.failure = fault;
    } else {
      detection.failure =
          QueryFailure{.kind = read.readable ? FailureKind::NoCompany : FailureKind::Unreadable};
    }
    return detection;
  }

  SourceAnswer Trace(const std::string& courier) override {
    trace_ = {};
    SourceAnswer answer;
    answer.courier = courier;
    // An empty number is never sent.
    if (call_.input.number().empty()) {
      answer.failure = QueryFailure{.kind = FailureKind::NotFound};
      return answer;
    }
    const SourceSettings& settings = call_.settings;
    const std::optional<WebRequest> request = Official_QueryRequest(
        settings.base, settings.official, courier, call_.input.numberAsGiven(), call_.phone);
    if (!request) {
      answer.failure = QueryFailure{.kind = FailureKind::Credentials, .notSigned = true};
      return answer;
    }
    const std::string reply = Exchange(*request, trace_);
    answer.reply = Reply_ReadTrace(reply);
    answer.entries = answer.reply.entries;
    answer.state = State_Number(answer.reply);
    answer.delivered = State_Delivered(answer.reply);
    answer.waitsForPickup = State_WaitsForPickup(answer.reply);
    if (auto refusal = Official_ReadRefusal(reply)) {
      answer.failure = refusal;
      return answer;
    }
    const Text echoed = Code_Utf8ToAnsi(answer.reply.number.value_or(std::string()));
    answer.echoed = Echoes(echoed, call_.input.number());
    if (!answer.echoed) {
      const TraceRoad road{detection_, trace_, reply, answer.reply, courier, !detected_};
      answer.failure = Failure_OfMismatch(road, call_.input.numberAsGiven());
    } else if (!answer.reply.readable) {
      answer.failure = QueryFailure{.kind = FailureKind::Unreadable};
    }
    return answer;
  }

 private:
  std::string Exchange(const WebRequest& request, ExchangeRecord& record) {
    record.sent = true;
    FetchedPage page = call_.input.exchange(request);
    record.outcome = std::move(page.outcome);
    // Whole: a zero byte makes the reply unreadable rather than cutting it.
    return std::move(page.body);
  }

  const SourceCall& call_;
  ExchangeRecord detection_;
  ExchangeRecord trace_;
  bool detected_ = false;
};

class OfficialSource final : public TraceSource {
 public:
  CourierCoding Coding() const override { return CourierCoding::Kuaidi100; }
  std::unique_ptr<SourceConversation> Start(const SourceCall& call) const override {
    return std::make_unique<OfficialConversation>(call);
  }
};

}  // namespace

const TraceSource& Source_Kuaidi100Official() {
  static const OfficialSource source;
  return source;
}
