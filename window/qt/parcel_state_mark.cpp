#include "window/qt/parcel_state_mark.h"

#include <QPainter>
#include <QPixmap>

QColor Qt_ParcelToneColor(ParcelTone tone) {
  switch (tone) {
    case ParcelTone::Moving:
      return QColor(30, 110, 220);
    case ParcelTone::Near:
      return QColor(230, 135, 0);
    case ParcelTone::Delivered:
      return QColor(40, 160, 60);
    case ParcelTone::Trouble:
      return QColor(210, 40, 40);
    case ParcelTone::Unknown:
      break;
  }
  return {};
}

QIcon Qt_ParcelToneMark(ParcelTone tone) {
  const QColor color = Qt_ParcelToneColor(tone);
  if (!color.isValid()) return {};
  constexpr int Size = 12;
  QPixmap dot(Size, Size);
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(2, 2, Size - 4, Size - 4));
  painter.end();
  return QIcon(dot);
}
