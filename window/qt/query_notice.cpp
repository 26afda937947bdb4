#include "window/qt/query_notice.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScrollBar>

#include "window/qt/record_window.h"

namespace {

constexpr int NoticeHeight = 20;

}  // namespace

QueryNotice::QueryNotice(QWidget* reportBox) : QLabel(reportBox->parentWidget()), reportBox_(reportBox) {
  setObjectName(QStringLiteral("queryNotice"));
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFont font(QString::fromLatin1(ChineseFontFamily));
  font.setPixelSize(DefaultFontPixels);
  setFont(font);
  setStyleSheet(QStringLiteral(
      "QLabel { background: #fff4ce; color: #7a3e00; border: 1px solid #e0b050; padding: 0 4px; }"));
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
  setGeometry(box.left() + 1, box.bottom() - NoticeHeight, box.width() - 2 - scrollBar, NoticeHeight);
  // The border and the padding of the style sheet take 10 pixels.
  const int room = width() - 12;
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
