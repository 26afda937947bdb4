#pragma once
// The small coloured dot beside a parcel's state in the list window: blue
// on its way, orange near (out for delivery, waiting for pickup), green
// signed for, red in trouble; none when the state is unknown. Drawn, so the
// program carries no image files for it.

#include <QColor>
#include <QIcon>

#include "window/parcel_words.h"

QColor Qt_ParcelToneColor(ParcelTone tone);
// A null icon for ParcelTone::Unknown.
QIcon Qt_ParcelToneMark(ParcelTone tone);
