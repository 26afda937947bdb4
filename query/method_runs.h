#pragma once
// The two methods of reading a trace reply into a frame. The web endpoints'
// reply is read with each method's pattern over its code page 936 text, as
// the window has always read it; a reply of the official API, whose entries
// carry more members than the patterns expect, is shown as read by member
// name.

#include "query/query_result.h"
#include "regex/regex_object.h"

// `replyText` is the trace reply converted to code page 936. The run uses
// `regex` when given (it keeps the matches of this run until the next), or
// an object of its own. It shows the first 10,000 matches at most (as many
// entries as a reply may hold, query/json_reply_scan.h).
MethodRun Method_RunPattern(QueryMethod method, const Text& replyText, RegexObject* regex);

// The reply's entries as read by member name, in code page 936.
MethodRun Method_RunByMemberName(QueryMethod method, const TraceReplyFacts& trace);
