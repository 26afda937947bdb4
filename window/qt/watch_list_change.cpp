#include "window/qt/watch_list_change.h"

#include <exception>
#include <stdexcept>

#include "watch/watch_paths.h"
#include "window/qt/watch_file_problem.h"

QString Qt_ChangeWatchList(const std::string& path,
                           const std::function<void(WatchStore&)>& change) {
  try {
    std::string error;
    if (!Watch_CreateParentDirectories(path, error)) throw std::runtime_error(error);
    WatchStore store(path, WatchAccess::Write);
    change(store);
    return {};
  } catch (const std::exception&) {
    return Qt_DescribeWatchFileProblem();
  }
}
