// The tracking service's web endpoints, asked exactly as the window's
// procedure asks them: the company-detection request and the trace request,
// the number read afresh for each, the echo cut out of the reply in code page
// 936 and compared as typed. With a session the home page is visited first
// and its cookies go with both requests, beside "Referer: BASE/", as a
// browser's would.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "query/failure_reasons.h"
#include "query/parcel_state.h"
#include "query/reply_reading.h"
#include "query/track_service.h"
#include "query/trace_source.h"
#include "query/web_session.h"
#include "text/code_page.h"
#include "text/text_between.h"

namespace {

bool Echoes(const Text& echoed, const Text& number) { return !number.empty() && echoed == number; }

// A body as a page fetch turns it into text: up to its first zero byte. The
// readers see the whole body, where a zero byte (no JSON holds one) makes it
// unreadable.
std::string_view UpToZero(std::string_view body) { return body.substr(0, body.find('\0')); }

class Kuaidi100Conversation final : public SourceConversation {
 public:
  explicit Kuaidi100Conversation(const SourceCall& call) : call_(call) {
    if (call_.settings.session && call_.sessions == nullptr) {
      // No sessions to share: this query's own.
      own_ = std::make_unique<WebSessions>();
    }
  }

  SourceDetection Detect() override {
    detected_ = true;
    detection_ = {};
    const Text number = call_.input.number();
    const std::string reply =
        Fetch(number, Query_DetectionAddress(Base(), number), detection_);
    SourceDetection detection;
    if (sessionFailure_) {
      detection.failure = sessionFailure_;
      return detection;
    }
    // Cut as fetched: the code is the service's own UTF-8, as it goes back out.
    detection.courier = Text_Between(UpToZero(reply), "[{\"comCode\":\"", "\",\"id\":\"");
    DetectionFacts facts = Reply_ReadDetection(reply);
    detection.candidates = std::move(facts.candidates);
    detection_.unreadable = !facts.readable;
    return detection;
  }

  SourceAnswer Trace(const std::string& courier) override {
    trace_ = {};
    SourceAnswer answer;
    answer.courier = courier;
    const Text number = call_.input.number();
    Text address = Query_TraceAddress(Base(), courier, number);
    if (!call_.phone.empty()) address += "&phone=" + Query_PercentEncode(call_.phone);
    const std::string reply = Fetch(number, address, trace_);
    if (sessionFailure_) {
      answer.failure = sessionFailure_;
      return answer;
    }
    answer.reply = Reply_ReadTrace(reply);
    answer.entries = answer.reply.entries;
    answer.state = State_Number(answer.reply);
    answer.delivered = State_Delivered(answer.reply);
    answer.waitsForPickup = State_WaitsForPickup(answer.reply);
    // The one conversion to code page 936, for the echo's cut and the methods.
    Text replyText = Code_Utf8ToAnsi(UpToZero(reply));
    const Text echoed = Text_Between(replyText, "\"nu\":\"", "\",\"");
    answer.echoed = Echoes(echoed, call_.input.number());
    answer.patternSubject = std::move(replyText);
    if (!answer.echoed) {
      const TraceRoad road{detection_, trace_, reply, answer.reply, courier, !detected_};
      answer.failure = Failure_OfMismatch(road, call_.input.numberAsGiven());
    } else if (Reply_IsRefusal(answer.reply, reply)) {
      // The report shows the reply as the window always has; the facts do not
      // take a refusal for a trace.
      answer.failure = QueryFailure{.kind = FailureKind::Blocked};
    } else if (!answer.reply.readable) {
      // The report goes by the cut echo alone, but a reply that is not the
      // service's JSON gave no facts: the query failed all the same.
      answer.failure = QueryFailure{.kind = FailureKind::Unreadable};
    }
    return answer;
  }

  bool RenewAfterRefusal() override {
    if (!lease_ || lease_->fresh) return false;
    Sessions().Drop(Base(), lease_->generation);
    lease_.reset();
    return true;
  }

 private:
  const std::string& Base() const { return call_.settings.base; }
  WebSessions& Sessions() { return own_ ? *own_ : *call_.sessions; }

  // The body of a request, whole (see UpToZero). An empty number is never
  // sent: the exchange counts as failed.
  std::string Fetch(const Text& number, const Text& address, ExchangeRecord& record) {
    if (number.empty()) return {};
    WebRequest request{.url = address};
    Text cookies;
    if (call_.settings.session) {
      if (!JoinSession()) return {};
      cookies = lease_->cookies;
      request.cookies = &cookies;
      request.extraHeaders = "Referer: " + Base() + "/";
    }
    record.sent = true;
    FetchedPage page = call_.input.exchange(request);
    record.outcome = std::move(page.outcome);
    if (lease_ && cookies != lease_->cookies) {
      lease_->cookies = cookies;
      Sessions().Keep(Base(), lease_->generation, cookies);
    }
    return std::move(page.body);
  }

  // The session the requests go in; false (with the reason kept) when the
  // home page could not be visited.
  bool JoinSession() {
    if (lease_) return true;
    if (sessionFailure_) return false;
    std::optional<QueryFailure> visitFailure;
    lease_ = Sessions().Take(Base(), [&]() -> std::optional<Text> {
      Text cookies;
      ExchangeRecord home{.sent = true};
      home.outcome = call_.input.exchange(WebRequest{.url = Base() + "/", .cookies = &cookies}).outcome;
      visitFailure = Failure_OfExchange(home);
      if (visitFailure) return std::nullopt;
      return cookies;
    });
    if (!lease_) sessionFailure_ = visitFailure.value_or(QueryFailure{.kind = FailureKind::Network});
    return lease_.has_value();
  }

  const SourceCall& call_;
  std::unique_ptr<WebSessions> own_;
  std::optional<WebSessions::Lease> lease_;
  std::optional<QueryFailure> sessionFailure_;
  ExchangeRecord detection_;
  ExchangeRecord trace_;
  bool detected_ = false;
};

class Kuaidi100Source final : public TraceSource {
 public:
  CourierCoding Coding() const override { return CourierCoding::Kuaidi100; }
  std::unique_ptr<SourceConversation> Start(const SourceCall& call) const override {
    return std::make_unique<Kuaidi100Conversation>(call);
  }
};

}  // namespace

const TraceSource& Source_Kuaidi100() {
  static const Kuaidi100Source source;
  return source;
}
