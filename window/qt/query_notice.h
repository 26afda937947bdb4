#pragma once
// A one-line notice over the bottom of the main window's report box that
// says why the last query failed. It is no control of the window's record
// and never part of the report: it lies over the report box, lets every
// mouse event through to it, and goes at the next query or after about ten
// seconds. A text wider than the box is cut with "…".

#include <QLabel>
#include <QTimer>

class QueryNotice : public QLabel {
 public:
  // Over the bottom of `reportBox`, in the same window.
  explicit QueryNotice(QWidget* reportBox);

  void Show(const QString& text);
  void Dismiss();
  // The whole text, however it is cut on the screen; empty while hidden.
  const QString& FullText() const { return fullText_; }
  // How long a notice stays: about ten seconds unless a test says otherwise.
  void SetLifetime(int milliseconds) { lifetime_ = milliseconds; }

 private:
  QWidget* reportBox_;
  QString fullText_;
  QTimer expiry_;
  int lifetime_ = 10000;
};
