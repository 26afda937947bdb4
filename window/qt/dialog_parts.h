#pragma once
// What the window's own dialogs share: their Chinese words and their OK and
// Cancel buttons, named in Chinese whatever the desktop's language.

#include <QString>

class QDialog;
class QDialogButtonBox;

inline QString Qt_Words(const char* utf8) { return QString::fromUtf8(utf8); }

// 确定 and 取消, wired to the dialog's accept and reject.
QDialogButtonBox* Qt_OkCancelButtons(QDialog* dialog);
