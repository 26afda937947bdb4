#include "window/qt/watch_file_problem.h"

#include <cstring>
#include <exception>

#include "watch/watch_database.h"

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// What the file is, after the headline, with its path.
QString RefusalWords(const WatchDatabaseRefused& refused) {
  const QString path = QString::fromStdString(refused.Path());
  switch (refused.Kind()) {
    case WatchRefusal::Unreadable:
      return path + U(" 无法读取（") + QString::fromLocal8Bit(std::strerror(refused.SystemError())) +
             U("）");
    case WatchRefusal::NotRegular: return path + U(" 不是普通文件");
    case WatchRefusal::NotSqlite: return path + U(" 不是关注列表（不是 SQLite 数据库）");
    case WatchRefusal::Damaged:
      return path + U(" 已损坏（") + QString::fromStdString(refused.Detail()) + U("）");
    case WatchRefusal::OtherProgram: return path + U(" 是其他程序的 SQLite 数据库，不是关注列表");
    case WatchRefusal::NewerSchema:
      return path + U(" 由较新版本的 Parcora 写入（文件版本 %1，本程序最多认识版本 %2）")
                        .arg(refused.SchemaVersion())
                        .arg(WatchSchemaVersion);
  }
  return QString::fromStdString(refused.what());
}
}  // namespace

QString Qt_DescribeWatchFileProblem() {
  try {
    throw;
  } catch (const WatchDatabaseRefused& refused) {
    return U("无法使用这个关注列表文件，没有改动它：") + RefusalWords(refused);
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
