#include "window/qt/query_notice.h"

#include <QFontMetrics>

#include "window/qt/notice_strip.h"

namespace {

constexpr int NoticeHeight = 20;

}  // namespace

QueryNotice::QueryNotice(QWidget* reportBox)
    : QLabel(reportBox->parentWidget()), reportBox_(reportBox) {
  setObjectName(QStringLiteral("queryNotice"));
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  NoticeStrip_Dress(*this);
  setMargin(3);
  expiry_.setSingleShot(true);
  connect(&expiry_, &QTimer::timeout, this, &QueryNotice::Dismiss);
  hide();
}

void QueryNotice::Show(const QString& text) {
  fullText_ = text;
  setGeometry(NoticeStrip_Place(*reportBox_, NoticeHeight));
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
