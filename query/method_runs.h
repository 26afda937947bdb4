#pragma once
// The two methods of reading a trace into a frame. The web endpoints' reply
// is read with each method's pattern over its code page 936 text, as the
// window has always read it; the trace of any other source (whose replies
// the patterns were never written for) is shown as its facts hold it.

#include "query/query_result.h"
#include "regex/regex_object.h"

// `replyText` is the trace reply converted to code page 936. The run uses
// `regex` when given (it keeps the matches of this run until the next), or
// an object of its own. It shows the first 10,000 matches at most (as many
// entries as a reply may hold, query/json_reply_scan.h).
MethodRun Method_RunPattern(QueryMethod method, const Text& replyText, RegexObject* regex);

// The facts' entries (newest first), converted once to code page 936.
MethodRun Method_RunOverEntries(QueryMethod method, const std::vector<ReplyEntry>& entries);
