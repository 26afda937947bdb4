#include "query/web_session.h"

#include <utility>

#include "query/query_options.h"

WebSessions::WebSessions(Clock clock) : clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point WebSessions::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

std::optional<WebSessions::Lease> WebSessions::Take(const std::string& base, const Visit& visit) {
  // Held over the visit too: a second thread waits for the session the first
  // is fetching instead of fetching one of its own.
  std::lock_guard lock(mutex_);
  const auto now = Now();
  auto found = sessions_.find(base);
  if (found != sessions_.end()) {
    Session& session = found->second;
    if (now - session.started < MaxAge && session.queries < MaxQueries) {
      ++session.queries;
      return Lease{session.cookies, session.generation, false};
    }
    sessions_.erase(found);
  }
  std::optional<Text> cookies = visit();
  if (!cookies) return std::nullopt;
  Session& session = sessions_[base];
  session = {std::move(*cookies), ++generations_, Now(), 1};
  return Lease{session.cookies, session.generation, true};
}

void WebSessions::Keep(const std::string& base, unsigned long generation, const Text& cookies) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(base);
  if (found != sessions_.end() && found->second.generation == generation) {
    found->second.cookies = cookies;
  }
}

void WebSessions::Drop(const std::string& base, unsigned long generation) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(base);
  if (found != sessions_.end() && found->second.generation == generation) sessions_.erase(found);
}

std::shared_ptr<WebSessions> Query_NewSessions() { return std::make_shared<WebSessions>(); }
