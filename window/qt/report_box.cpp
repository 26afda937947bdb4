#include "window/qt/report_box.h"

ReportTextEdit::ReportTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void ReportTextEdit::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QPlainTextEdit::focusInEvent(event);
}

void ReportTextEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  ShowSelection(false);
}

void ReportTextEdit::ShowSelection(bool visible) {
  if (visible == selectionShown_) return;
  selectionShown_ = visible;
  if (visible) {
    setPalette(shownColors_);
    return;
  }
  // The selection is drawn in the highlight colours; without the focus they
  // become the box's own, so the selected text looks like the rest.
  shownColors_ = palette();
  QPalette hidden = shownColors_;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    hidden.setColor(group, QPalette::Highlight, hidden.color(group, QPalette::Base));
    hidden.setColor(group, QPalette::HighlightedText, hidden.color(group, QPalette::Text));
  }
  setPalette(hidden);
}
