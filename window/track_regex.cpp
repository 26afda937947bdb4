#include "window/track_regex.h"

std::unique_ptr<RegexObject> TrackRegex;

void Query_CreateTrackRegex() {
  if (!TrackRegex) TrackRegex = std::make_unique<RegexObject>();
}

void Query_ReleaseTrackRegex() { TrackRegex.reset(); }
