#pragma once
// The windows' words for a failed query: one Chinese line made from the
// failure's kind and facts, for the list window's 失败原因 and anything else
// a window tells about a failure. It names no command-line option. A
// failure read back from the watch list has only its kind and the service's
// words; its line says what those tell.

#include <optional>
#include <string>

#include "config/sources_file.h"
#include "query/query_failure.h"
#include "query/query_result.h"
#include "window/query_listener.h"

// UTF-8.
std::string Window_DescribeFailure(const QueryFailure& failure);

// The main window's notice after a failed query: the failure's line, and
// where the window itself can mend it, what to do there. A query the user
// started asks for missing phone digits itself; a timed one does not.
std::string Window_FailureNotice(const QueryFailure& failure, QueryKind kind);

// Why the sources file cannot be used, for the notice of a query that was
// therefore not sent and for the settings dialog. It names the place in the
// file, never a value from it.
std::string Window_DescribeSourcesProblem(const SourcesFileError& error);

// Why the window's sources cannot be asked, for the notice of a query that
// was therefore not sent.
std::string Window_DescribeSourcesTrouble(const SourcesTrouble& trouble);

// The notice a finished window query leaves: why it failed, or nothing when
// it did not.
std::optional<std::string> Window_QueryEndNotice(const WindowQueryEnd& end);

// One line on what a single source answered for a number, for the settings
// dialog's check: how many entries and the newest, or why it failed.
std::string Window_DescribeCheck(const QueryResult& result);
