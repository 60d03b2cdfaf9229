/*
 * Loads the decoded input as page texts, then looks up every key of the built-in table with true
 * and every braced key found in the input with false.
 */
#include "app/PlotPageTexts.h"
#include "app/TextHelpers.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"

int FuzzLang(const uint8_t* data, size_t size) {
  const QString text = Cp1252::Decode(FuzzBytes(data, size));
  PlotPageTexts texts;
  texts.LoadText(text);
  for (const QString& line : SplitTextLines(PlotPageTexts::BuiltInTable())) {
    const QString key = GetEnclosedText(line, QStringLiteral("{"), QStringLiteral("}"), 0);
    (void)texts.Get(key, true);
  }
  for (const QString& line : SplitTextLines(text)) {
    (void)texts.Get(GetEnclosedText(line, QStringLiteral("{"), QStringLiteral("}"), 0), false);
  }
  return 0;
}
