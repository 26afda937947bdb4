#include "window/qt/notice_strip.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QScrollBar>

#include "window/qt/record_window.h"

QFont NoticeStrip_Dress(QFrame& strip) {
  QFont font(QString::fromLatin1(ChineseFontFamily));
  font.setPixelSize(DefaultFontPixels);
  strip.setFont(font);
  QPalette colors = strip.palette();
  colors.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
  colors.setColor(QPalette::WindowText, QColor(0x7a, 0x3e, 0x00));
  strip.setPalette(colors);
  strip.setAutoFillBackground(true);
  strip.setFrameShape(QFrame::Box);
  strip.setLineWidth(1);
  return font;
}

QRect NoticeStrip_Place(const QWidget& reportBox, int height, int above) {
  const QRect box = reportBox.geometry();
  int scrollBar = 0;
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(&reportBox)) {
    scrollBar = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar()->width() : 0;
  }
  return QRect(box.left() + 1, box.bottom() - height - above, box.width() - 2 - scrollBar, height);
}
