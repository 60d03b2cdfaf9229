/*
 * Doubles each "[*]" so that Qt shows the text unchanged as a title.
 */
#include "shell/ui/WindowTitle.h"

QString PlainWindowTitle(const QString& text) {
  QString title = text;
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return title;
}
