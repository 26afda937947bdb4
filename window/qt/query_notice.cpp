#include "window/qt/query_notice.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScrollBar>

#include "window/qt/record_window.h"

namespace {

constexpr int NoticeHeight = 20;

}  // namespace

QueryNotice::QueryNotice(QWidget* reportBox)
    : QLabel(reportBox->parentWidget()), reportBox_(reportBox) {
  setObjectName(QStringLiteral("queryNotice"));
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFont font(QString::fromLatin1(ChineseFontFamily));
  font.setPixelSize(DefaultFontPixels);
  setFont(font);
  // A pale yellow strip with a thin border, drawn by the palette (a style
  // sheet would cost the window a style of its own).
  QPalette colors = palette();
  colors.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
  colors.setColor(QPalette::WindowText, QColor(0x7a, 0x3e, 0x00));
  setPalette(colors);
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setMargin(3);
  expiry_.setSingleShot(true);
  connect(&expiry_, &QTimer::timeout, this, &QueryNotice::Dismiss);
  hide();
}

void QueryNotice::Show(const QString& text) {
  fullText_ = text;
  // Inside the box's frame, leaving its scroll bar free.
  QRect box = reportBox_->geometry();
  int scrollBar = 0;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(reportBox_)) {
    scrollBar = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar()->width() : 0;
  }
  setGeometry(box.left() + 1, box.bottom() - NoticeHeight, box.width() - 2 - scrollBar,
              NoticeHeight);
  const int room = contentsRect().width() - 2 * margin();
  setText(QFontMetrics(font()).elidedText(text, Qt::ElideRight, room));
  setToolTip(text);
  raise();
  show();
  expiry_.start(lifetime_);
}

void QueryNotice::Dismiss() {
  expiry_.stop();
  fullText_.clear();
  hide();
}
