#include "query/query_procedure.h"

#include <string_view>
#include <utility>

#include "couriers/courier_directory.h"
#include "query/method_runs.h"
#include "query/pickup_facts.h"
#include "query/secret_mask.h"
#include "query/trace_source.h"
#include "text/code_page.h"

namespace {

// What one source was asked and what it said.
struct Asked {
  const SourceSettings* settings = nullptr;
  CourierCoding coding = CourierCoding::Kuaidi100;
  SourceAnswer answer;
  std::vector<CompanyCandidate> candidates;  // in the source's codes
  bool detectionRan = false;
};

bool Fails(const SourceAnswer& answer, FailureKind kind) {
  return answer.failure && answer.failure->kind == kind;
}

// The code a source asks for a courier by: its own code for a courier the
// directory knows, the value unchanged for one it does not; nothing when the
// courier has no code at that source.
std::optional<std::string> CodeFor(CourierCoding coding, const std::string& value) {
  const Courier* courier = CourierDirectory::BuiltIn().Find(value);
  if (!courier) return value;
  std::string code = Courier_CodeIn(coding, *courier);
  if (code.empty()) return std::nullopt;
  return code;
}

void DetectThenTrace(SourceConversation& conversation, Asked& asked) {
  SourceDetection detection = conversation.Detect();
  asked.detectionRan = true;
  asked.candidates = std::move(detection.candidates);
  if (detection.failure) {
    asked.answer = SourceAnswer{};
    asked.answer.failure = std::move(detection.failure);
    return;
  }
  asked.answer = conversation.Trace(detection.courier);
}

// A named courier is asked for alone and never replaced. A learnt one is
// asked for alone too; only when it knows no trace does detection run, and
// the trace is asked again when detection names another courier.
void Converse(SourceConversation& conversation, const QueryOptions& options, Asked& asked) {
  if (options.company) {
    if (std::optional<std::string> code = CodeFor(asked.coding, *options.company)) {
      asked.answer = conversation.Trace(*code);
    } else {
      asked.answer.failure = QueryFailure{.kind = FailureKind::NoCompany};
    }
    return;
  }
  if (options.learntCompany) {
    if (std::optional<std::string> code = CodeFor(asked.coding, *options.learntCompany)) {
      asked.answer = conversation.Trace(*code);
      if (!Fails(asked.answer, FailureKind::NotFound)) return;
      SourceDetection detection = conversation.Detect();
      asked.detectionRan = true;
      asked.candidates = std::move(detection.candidates);
      if (detection.failure || detection.courier.empty() || detection.courier == *code) return;
      asked.answer = conversation.Trace(detection.courier);
      return;
    }
  }
  DetectThenTrace(conversation, asked);
}

// A courier that asks for phone digits gives nothing without them: an empty
// answer then says the digits are missing, whatever source gave it.
void ExplainEmptyAnswer(Asked& asked, const QueryOptions& options, const std::string& number) {
  if (number.empty() || !options.phone.empty() || !Fails(asked.answer, FailureKind::NotFound)) {
    return;
  }
  const Courier* courier = Courier_OfCode(asked.coding, asked.answer.courier);
  if (courier && courier->asksForPhone) asked.answer.failure->kind = FailureKind::PhoneRequired;
}

Asked AskSource(const SourceSettings& settings, const QueryOptions& options,
                const QuerySource& input, const std::string& number) {
  const TraceSource& source = TraceSource_Of(settings.id);
  const SourceCall call{input, settings, options.phone, options.sessions.get()};
  std::unique_ptr<SourceConversation> conversation = source.Start(call);
  Asked asked{&settings, source.Coding(), {}, {}, false};
  Converse(*conversation, options, asked);
  if (Fails(asked.answer, FailureKind::Blocked) && conversation->RenewAfterRefusal()) {
    const bool detectionRan = asked.detectionRan;
    asked = Asked{&settings, source.Coding(), {}, {}, false};
    Converse(*conversation, options, asked);
    asked.detectionRan = asked.detectionRan || detectionRan;
  }
  ExplainEmptyAnswer(asked, options, number);
  return asked;
}

// When every source failed: the phone digits if any source asked for them,
// else that no trace is known if any source said so, else the first source's
// reason.
QueryFailure ReportedFailure(const std::vector<Asked>& failed) {
  for (FailureKind kind : {FailureKind::PhoneRequired, FailureKind::NotFound}) {
    for (const Asked& asked : failed) {
      if (Fails(asked.answer, kind)) return *asked.answer.failure;
    }
  }
  return *failed.front().answer.failure;
}

// A courier of a source's coding as the facts name it: the tracking
// service's code where the directory maps it, the source's own otherwise.
std::string FactCode(CourierCoding coding, const std::string& code) {
  if (coding == CourierCoding::Kuaidi100) return code;
  const Courier* courier = Courier_OfCode(coding, code);
  return courier ? courier->kuaidi100Code : code;
}

std::vector<CompanyCandidate> FactCandidates(const Asked& asked) {
  std::vector<CompanyCandidate> candidates;
  for (const CompanyCandidate& candidate : asked.candidates) {
    candidates.push_back({FactCode(asked.coding, candidate.code), candidate.name});
  }
  return candidates;
}

// The couriers whose number patterns the number fits, for a user to choose
// from when no source could tell: guesses, never queried by themselves.
std::vector<CompanyCandidate> GuessedCandidates(const std::string& number) {
  std::vector<CompanyCandidate> candidates;
  for (const CourierGuess& guess : CourierDirectory::BuiltIn().Guess(number)) {
    candidates.push_back({guess.courier->kuaidi100Code, guess.courier->name});
  }
  return candidates;
}

void FillFacts(QueryResult& result, const Asked& last) {
  const SourceAnswer& answer = last.answer;
  result.source = std::string(Source_Name(last.settings->id));
  result.companyCode = FactCode(last.coding, answer.courier);
  if (const Courier* courier = Courier_OfCode(last.coding, answer.courier)) {
    result.companyName = courier->name;
  }
  result.candidates = FactCandidates(last);
  result.trace = answer.reply;
  result.entries = answer.entries;
  result.state = answer.state;
  result.delivered = answer.delivered;
  result.matched = answer.echoed;
}

}  // namespace

QueryResult Query_Perform(QueryKind kind, const QueryOptions& options, const QuerySource& input) {
  QueryResult result;
  result.kind = kind;
  result.number = input.numberAsGiven();
  const std::vector<SourceSettings> sources =
      options.sources.empty() ? std::vector{Source_BuiltIn(SourceId::Kuaidi100)} : options.sources;

  // Each source in turn until one answers.
  std::optional<Asked> answered;
  std::vector<Asked> failed;
  for (const SourceSettings& settings : sources) {
    Asked asked = AskSource(settings, options, input, result.number);
    result.detectionRan = result.detectionRan || asked.detectionRan;
    if (!asked.answer.failure) {
      answered = std::move(asked);
      break;
    }
    failed.push_back(std::move(asked));
  }
  for (const Asked& asked : failed) {
    result.attempts.push_back(
        {std::string(Source_Name(asked.settings->id)), *asked.answer.failure});
  }

  const Asked& last = answered ? *answered : failed.back();
  FillFacts(result, last);
  if (answered) {
    const PickupFacts pickup =
        Pickup_Read(result.entries, result.delivered, last.answer.waitsForPickup);
    result.awaitingPickup = pickup.awaiting;
    result.pickupCode = pickup.code;
  } else {
    result.failure = ReportedFailure(failed);
    if (result.failure->kind == FailureKind::NoCompany && result.candidates.empty()) {
      result.candidates = GuessedCandidates(result.number);
    }
  }

  if (result.matched) {
    for (QueryMethod method : {QueryMethod::One, QueryMethod::Two}) {
      if (!input.methodChecked(method)) continue;
      const std::optional<Text>& subject = last.answer.patternSubject;
      result.methods.push_back(subject ? Method_RunPattern(method, *subject, input.regex)
                                       : Method_RunOverEntries(method, result.entries));
    }
  }
  Secret_MaskResult(result, SecretMask(Secret_OfOptions(options)));
  return result;
}
