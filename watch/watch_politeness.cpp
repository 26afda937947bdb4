#include "watch/watch_politeness.h"

int64_t Watch_WaitAfter(int64_t failures) {
  int64_t wait = WatchIntervalSeconds;
  for (int64_t k = 0; k < failures && wait < WatchLongestWaitSeconds; ++k) wait *= 2;
  return wait < WatchLongestWaitSeconds ? wait : WatchLongestWaitSeconds;
}
