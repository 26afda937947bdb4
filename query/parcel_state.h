#pragma once
// The state of a parcel as the tracking service numbers it in a trace reply's
// "state" member, and whether the reply says it is delivered ("ischeck" is
// "1"). Besides its main states (0 to 14) the service has finer ones that
// name their main state: 101-103 揽收, 1001-1003 在途, 201-209 疑难, 301-304
// 签收, 401 退签 and 501 投柜或驿站, a kind of 派件.

#include <optional>
#include <string>

#include "query/query_result.h"

// The main state a code names: 0 to 14 as they are, a finer code as its main
// state; nothing for a code the service does not define.
std::optional<int> State_OfCode(int code);
// The state number of a reply, when it has one the service defines.
std::optional<int> State_Number(const TraceReplyFacts& trace);
// 在途, 揽收, 疑难, 签收, ...; empty for an unknown number.
std::string State_Name(int state);
bool State_Delivered(const TraceReplyFacts& trace);
// The reply's state says the parcel lies in a locker or at a station: 501
// 投柜或驿站, or 205, left there past its time.
bool State_WaitsForPickup(const TraceReplyFacts& trace);
