#pragma once
// The one look and place of the one-line strips shown over the bottom of
// the report box (a failure's reason, a number found on the clipboard), so
// that two strips shown together read as one family.

#include <QFont>
#include <QFrame>
#include <QRect>

// Gives a strip the window's Chinese font and the pale yellow strip with a
// thin border, drawn by the palette (a style sheet would cost the window a
// style of its own). Returns the font, for the strip's own parts.
QFont NoticeStrip_Dress(QFrame& strip);

// Where a strip of `height` goes: inside the report box's frame at its
// bottom, `above` pixels higher, leaving the box's scroll bar free. Both in
// the coordinates of the box's parent.
QRect NoticeStrip_Place(const QWidget& reportBox, int height, int above = 0);
