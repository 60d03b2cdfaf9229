#pragma once

#include <QColor>

#include "platform/ColorRef.h"

// Between the stored colour values (0x00BBGGRR) and the colours Qt draws with.
inline QColor ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}
inline ColorRef ToColorRef(const QColor& color) {
  return RgbColor(color.red(), color.green(), color.blue());
}
