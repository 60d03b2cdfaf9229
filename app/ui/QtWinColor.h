#pragma once

#include <QColor>

#include "app/WinColor.h"

// Between the stored colour values (0x00BBGGRR) and the colours Qt draws with.
inline QColor ToQColor(int winColor) {
  return QColor(WinColorRed(winColor), WinColorGreen(winColor), WinColorBlue(winColor));
}
inline int ToWinColor(const QColor& color) {
  return WinColor(color.red(), color.green(), color.blue());
}
