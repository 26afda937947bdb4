#include "window/qt/message_box.h"

#include <QMessageBox>

MessageAnswer Qt_MessageBox(const QString& text, MessageButtons buttons, const QString& title) {
  const bool question = buttons == MessageButtons::YesNo;
  QMessageBox box(QMessageBox::NoIcon, title, text,
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      return question ? MessageAnswer::No : MessageAnswer::Ok;
  }
}
