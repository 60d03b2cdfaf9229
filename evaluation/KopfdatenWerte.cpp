/*
 * Splits the stored header text into eight label/value rows plus the untouched rest, and joins
 * them back.
 */
#include "evaluation/KopfdatenWerte.h"

#include "app/StoredText.h"
#include "run/KopfdatenSplitter.h"

KopfdatenWerte KopfdatenWerte::Parse(const QString& text) {
  KopfdatenWerte werte;
  CKopfdatenSplitter splitter(text);
  werte.labelled = splitter.IsLabelled();
  for (int i = 0; i < kZeilen; ++i) splitter.GetNext(werte.labels[i], werte.werte[i]);
  qsizetype at = 0;
  // Moves past the eighth "¿"; with fewer separators at becomes -1 and rest stays empty. Example:
  // eight fields then "x¿y" gives rest "x¿y".
  for (int i = 0; i < kZeilen && at >= 0; ++i) {
    at = text.indexOf(kStoredFieldSeparator, at);
    if (at >= 0) ++at;
  }
  if (at >= 0) werte.rest = text.mid(at);
  return werte;
}

QString KopfdatenWerte::Build() const {
  QString text;
  for (int i = 0; i < kZeilen; ++i) {
    if (labelled) text += labels[i];
    text += werte[i] + kStoredFieldSeparator;
  }
  text += rest;
  while (text.endsWith(kStoredFieldSeparator)) text.chop(1);
  return text;
}
