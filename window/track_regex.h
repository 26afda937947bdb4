#pragma once
// The one program-wide regular-expression object of the query. Start-up
// makes it before the first query and the exit routine destroys it; it keeps
// the matches of its last run until the next one.

#include <memory>

#include "regex/regex_object.h"

extern std::unique_ptr<RegexObject> TrackRegex;

// Makes TrackRegex when it does not exist yet.
void Query_CreateTrackRegex();
void Query_ReleaseTrackRegex();
