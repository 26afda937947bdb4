#include "window/qt/window_size_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <string>

#include "config/xdg_folders.h"

namespace {

constexpr int LargestSide = 16384;

QString SizeFile() {
  const std::optional<std::string> path = Config_ParcoraFile(XdgBase::Config, "watch-window-size");
  return path ? QString::fromStdString(*path) : QString();
}

}  // namespace

std::optional<QSize> Qt_RememberedWatchWindowSize() {
  QFile file(SizeFile());
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> parts = file.read(64).simplified().split(' ');
  if (parts.size() != 2) return std::nullopt;
  bool wide = false;
  bool high = false;
  const int width = parts[0].toInt(&wide);
  const int height = parts[1].toInt(&high);
  if (!wide || !high || width <= 0 || height <= 0 || width > LargestSide || height > LargestSide) {
    return std::nullopt;
  }
  return QSize(width, height);
}

void Qt_RememberWatchWindowSize(const QSize& size) {
  const QString path = SizeFile();
  if (path.isEmpty()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) + '\n');
  file.commit();  // a size that cannot be kept is simply not remembered
}
