#include "window/query_listener.h"

#include <utility>

namespace {

QueryListener& Installed() {
  static QueryListener listener;
  return listener;
}

}  // namespace

QueryListener Window_SetQueryListener(QueryListener listener) {
  return std::exchange(Installed(), std::move(listener));
}

void Window_TellQueryStarted(QueryKind kind) {
  // A copy: the listener may install another while it runs.
  const auto started = Installed().started;
  if (started) started(kind);
}

void Window_TellQueryEnded(const WindowQueryEnd& end) {
  const auto ended = Installed().ended;
  if (ended) ended(end);
}
