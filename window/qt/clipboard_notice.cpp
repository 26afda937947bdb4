#include "window/qt/clipboard_notice.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "window/qt/dialog_parts.h"
#include "window/qt/notice_strip.h"

namespace {

// A choice drawn as a link in the strip: flat, underlined, pointing hand.
QPushButton* Choice(const QString& text, const QString& name, const QFont& font, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setFlat(true);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  QFont underlined = font;
  underlined.setUnderline(true);
  button->setFont(underlined);
  QPalette colors = button->palette();
  colors.setColor(QPalette::ButtonText, QColor(0x00, 0x4d, 0xb3));
  button->setPalette(colors);
  button->setFixedHeight(ClipboardNotice::Height - 4);
  button->setFixedWidth(QFontMetrics(underlined).horizontalAdvance(text) + 2);
  return button;
}

}  // namespace

ClipboardNotice::ClipboardNotice(QWidget* reportBox)
    : QFrame(reportBox->parentWidget()), reportBox_(reportBox) {
  setObjectName(QStringLiteral("clipboardNotice"));
  const QFont font = NoticeStrip_Dress(*this);

  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);
  text_->setFont(font);
  query_ = Choice(Qt_Words("查询"), QStringLiteral("clipboardQuery"), font, this);
  auto* slash = new QLabel(Qt_Words("？/ "), this);
  slash->setFont(font);
  watch_ = Choice(Qt_Words("加入关注"), QStringLiteral("clipboardWatch"), font, this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(3, 0, 3, 0);
  layout->setSpacing(0);
  layout->addWidget(text_, 0);
  layout->addWidget(query_);
  layout->addWidget(slash);
  layout->addWidget(watch_);
  layout->addStretch(1);

  expiry_.setSingleShot(true);
  connect(&expiry_, &QTimer::timeout, this, &ClipboardNotice::Dismiss);
  hide();
}

void ClipboardNotice::Offer(const QString& number, int above) {
  number_ = number;
  setGeometry(NoticeStrip_Place(*reportBox_, Height, above));
  // The number is cut only when the strip cannot hold it with both choices.
  const QString lead = Qt_Words("剪贴板里有单号 ");
  const QString tail = Qt_Words("，");
  const QFontMetrics metrics(font());
  const int room = width() - 6 - query_->width() - watch_->width() -
                   metrics.horizontalAdvance(Qt_Words("？/ "));
  const int forNumber = room - metrics.horizontalAdvance(lead + tail);
  text_->setText(lead + metrics.elidedText(number, Qt::ElideRight, forNumber) + tail);
  text_->setToolTip(number);
  raise();
  show();
  expiry_.start(lifetime_);
}

void ClipboardNotice::Dismiss() {
  expiry_.stop();
  number_.clear();
  hide();
}
