#pragma once
// The state of a parcel as the service numbers it in a trace reply's "state"
// member, and whether the reply says it is delivered ("ischeck" is "1").

#include <optional>
#include <string>

#include "query/query_result.h"

// The state number of a reply, when it has one the service defines (0 to 14).
std::optional<int> State_Number(const TraceReplyFacts& trace);
// 在途, 揽收, 疑难, 签收, ...; empty for an unknown number.
std::string State_Name(int state);
bool State_Delivered(const TraceReplyFacts& trace);
