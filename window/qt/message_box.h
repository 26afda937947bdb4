#pragma once
// A message box as the program's windows show one: no icon, plain text,
// modal to the whole program, OK or Yes and No. Escape or the close box
// answers No to a question and OK to a notice.

#include <QString>

#include "window/window_runtime.h"

MessageAnswer Qt_MessageBox(const QString& text, MessageButtons buttons, const QString& title);
