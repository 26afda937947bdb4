#include "window/qt/watch_file_problem.h"

#include <exception>

#include "watch/watch_database.h"

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

QString Qt_DescribeWatchFileProblem() {
  try {
    throw;
  } catch (const WatchDatabaseRefused& refused) {
    // What it is (another program's file, a newer version's, a damaged one)
    // the refusal says after the headline.
    return U("无法使用这个关注列表文件，没有改动它：") + QString::fromStdString(refused.what());
  } catch (const SqlError& error) {
    if (error.IsDamage()) {
      return U("关注列表文件已损坏，没有改动它：") + QString::fromStdString(error.what());
    }
    return U("无法使用关注列表：") + QString::fromStdString(error.what());
  } catch (const std::exception& failure) {
    return U("无法使用关注列表：") + QString::fromStdString(failure.what());
  }
}

QString Qt_NoWatchFileYet() { return U("关注列表还没有文件：加入第一个单号时建立。"); }
