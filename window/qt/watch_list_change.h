#pragma once
// Every change the list window and its dialogs make to the watch list goes
// through here: the file's folders made when missing, the store opened for
// a write (which refuses a file that is not a usable watch list and leaves
// it as it was), one change in the store's own transaction.

#include <QString>
#include <functional>
#include <string>

#include "watch/watch_store.h"

// Empty when the change was stored; else why not, in the window's words
// (window/qt/watch_file_problem.h).
QString Qt_ChangeWatchList(const std::string& path, const std::function<void(WatchStore&)>& change);
