// A stand-in for the watch list's query until the query hands its facts over
// as one value: it runs the window's query through the console runtime, as
// the one-number form does, and reads the facts back from the reply it kept.
// It knows no reasons beyond what the reply shows, and it neither sends the
// parcel's company or phone nor speaks the official backend.
#include "parcel_query_factory.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "console_runtime.h"
#include "query/query.h"
#include "query/report_texts.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "ui/program_globals.h"

namespace {

std::string StringMember(const nlohmann::json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

ParcelQueryResult Failure(std::string kind, std::string message) {
  ParcelQueryResult result;
  result.failureKind = std::move(kind);
  result.failureMessage = std::move(message);
  return result;
}

// The facts of one finished query, read from the trace reply.
ParcelQueryResult ReadReply(bool echoed) {
  if (Globals.ReplyText.empty()) return Failure("network", "no reply from the tracking service");
  nlohmann::json reply =
      nlohmann::json::parse(Code_GbkToUtf8(Globals.ReplyText), nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return Failure("unreadable", "the reply is not the service's JSON");
  if (!echoed) {
    if (StringMember(reply, "status") == "201" || StringMember(reply, "nu").empty()) {
      return Failure("not-found", "the service does not know this number");
    }
    return Failure("mismatch", "the reply is about another number");
  }
  ParcelQueryResult result;
  result.succeeded = true;
  result.company = Globals.CompanyCode;
  result.delivered = StringMember(reply, "ischeck") == "1";
  std::string state = StringMember(reply, "state");
  if (state.size() == 1 || state.size() == 2) {
    if (state.find_first_not_of("0123456789") == std::string::npos) result.state = std::stoi(state);
  }
  auto data = reply.find("data");
  if (data != reply.end() && data->is_array()) {
    for (const nlohmann::json& item : *data) {
      if (!item.is_object()) continue;
      result.entries.push_back({Code_Utf8ToAnsi(StringMember(item, "time")),
                                Code_Utf8ToAnsi(StringMember(item, "context"))});
    }
  }
  return result;
}

class StopgapQuery {
 public:
  explicit StopgapQuery(const std::optional<std::string>& service) {
    if (service) Query_SetTrackServiceBase(Code_Utf8ToAnsi(*service));
    Globals_CreateTrackRegex();
  }
  ~StopgapQuery() { Globals_Release(); }
  StopgapQuery(const StopgapQuery&) = delete;
  StopgapQuery& operator=(const StopgapQuery&) = delete;

  ParcelQueryResult Ask(const WatchedParcel& parcel) {
    bool errorTextWritten = false;
    ConsoleRuntime runtime(parcel.number, MethodChoice::One, [&](const Text& text) {
      if (text == Report_ErrorText()) errorTextWritten = true;
    });
    Ui_SetRuntime(&runtime);
    Query_Run();
    Ui_SetRuntime(nullptr);
    return ReadReply(!errorTextWritten);
  }
};

}  // namespace

ParcelQuery Cli_MakeParcelQuery(const std::string& backend,
                                const std::optional<std::string>& service, std::string* error) {
  if (backend != "web") {
    *error = "watch check cannot use --backend " + backend + " yet";
    return {};
  }
  auto query = std::make_shared<StopgapQuery>(service);
  return [query](const WatchedParcel& parcel) { return query->Ask(parcel); };
}
