#pragma once
// A one-line notice over the bottom of the main window's report box that
// offers a tracking number found on the clipboard, with two choices the user
// clicks: 查询 and 加入关注. Like the failure notice (query_notice.h) it is
// no control of the window's record and never part of the report; unlike
// it, it takes clicks. It goes after about ten seconds, or when told.

#include <QFrame>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;

class ClipboardNotice : public QFrame {
 public:
  // Over the bottom of `reportBox`, in the same window.
  explicit ClipboardNotice(QWidget* reportBox);

  // Offers the number (ASCII); `above` lifts the strip by so many pixels,
  // so that it leaves a failure notice below it in view.
  void Offer(const QString& number, int above = 0);
  void Dismiss();
  // The number offered; empty while hidden.
  const QString& Number() const { return number_; }
  QPushButton* QueryChoice() const { return query_; }
  QPushButton* WatchChoice() const { return watch_; }
  // How long the offer stays: about ten seconds unless a test says otherwise.
  void SetLifetime(int milliseconds) { lifetime_ = milliseconds; }

  static constexpr int Height = 20;

 private:
  QWidget* reportBox_;
  QLabel* text_;
  QPushButton* query_;
  QPushButton* watch_;
  QString number_;
  QTimer expiry_;
  int lifetime_ = 10000;
};
