#pragma once
// The browser sessions of the tracking service's web endpoints. The service
// answers scripted clients badly unless they first visit its home page as a
// browser does and then send the cookies it set; a session is that cookie
// text, kept for one base address. It lives in the process only (never on
// disk), is reused for at most 10 minutes or 30 queries, and is shared safely
// between threads: the window's list check runs on a worker while the window
// queries.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "text/text_primitives.h"

class WebSessions {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::minutes MaxAge{10};
  static constexpr int MaxQueries = 30;

  // `clock` gives the time sessions age by; the steady clock when empty.
  explicit WebSessions(Clock clock = {});
  WebSessions(const WebSessions&) = delete;
  WebSessions& operator=(const WebSessions&) = delete;

  // A session lent to one query.
  struct Lease {
    Text cookies;
    unsigned long generation = 0;  // which session of the base it is
    bool fresh = false;            // visited for this query
  };
  // Visits the home page and gives the cookies it set; nothing when the
  // visit failed.
  using Visit = std::function<std::optional<Text>()>;

  // The base's session, counted as one query; a new one from `visit` when
  // there is none, or it is too old or used up. Nothing when the visit failed.
  // Visits are made one at a time, so threads that ask together share one.
  std::optional<Lease> Take(const std::string& base, const Visit& visit);
  // The cookie text after a reply set more cookies.
  void Keep(const std::string& base, unsigned long generation, const Text& cookies);
  // The session was refused: the next Take visits anew.
  void Drop(const std::string& base, unsigned long generation);

 private:
  struct Session {
    Text cookies;
    unsigned long generation = 0;
    std::chrono::steady_clock::time_point started;
    int queries = 0;
  };

  std::chrono::steady_clock::time_point Now() const;

  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  unsigned long generations_ = 0;
};
