#pragma once
// The main window as a query's source: 编辑框_ID, 选择框1 and 选择框2 read
// through the Ui_* operations, the runtime's exchange (off the window thread
// where the runtime does that) and TrackRegex. It belongs to the window
// thread.

#include "query/query_source.h"

QuerySource Query_WindowSource();
