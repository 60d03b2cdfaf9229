/*
 * Cleans a typed text for the stored place it is going to. RuleFor maps each target to a Rule of
 * four flags, and CleanStoredText applies them to a copy in a fixed order: line breaks first, then
 * brackets, the bar and the field separator.
 */
#include "app/StoredText.h"

#include "platform/Cp1252.h"

namespace {

enum class LineBreaks { kRemove, kBlank, kMarker };

// The treatment of one target. The flags are independent, and each flag adds one replacement.
struct Rule {
  LineBreaks lineBreaks;
  bool bracketsToParentheses;
  bool barToBrokenBar;
  bool separatorToQuestionMark;
};

Rule RuleFor(StoredTextTarget target) {
  switch (target) {
    case StoredTextTarget::kKeyMapValue:
    case StoredTextTarget::kHistoryEntry:
      return {LineBreaks::kRemove, false, false, false};
    case StoredTextTarget::kHistoryValue:
      return {LineBreaks::kRemove, true, false, false};
    case StoredTextTarget::kSectionToken:
      return {LineBreaks::kBlank, true, true, false};
    case StoredTextTarget::kRemarkPart:
      return {LineBreaks::kMarker, true, false, true};
    case StoredTextTarget::kRemarkValue:
      return {LineBreaks::kMarker, true, false, false};
    case StoredTextTarget::kHeadFootField:
      return {LineBreaks::kBlank, true, false, true};
  }
  // A value outside the enum gets every replacement, with line breaks removed.
  return {LineBreaks::kRemove, true, true, true};
}

void ApplyLineBreaks(QString& text, LineBreaks rule) {
  switch (rule) {
    case LineBreaks::kRemove:
      text.remove(u'\r');
      text.remove(u'\n');
      break;
    case LineBreaks::kBlank:
      text.replace(u'\r', u' ');
      text.replace(u'\n', u' ');
      break;
    case LineBreaks::kMarker:
      // The CRLF pair must be replaced before lone CR and LF, or it would become two markers.
      text.replace(QStringLiteral("\r\n"), kStoredLineBreak);
      text.replace(u'\r', kStoredLineBreak);
      text.replace(u'\n', kStoredLineBreak);
      break;
  }
}

}  // namespace

QString CleanStoredText(const QString& text, StoredTextTarget target) {
  const Rule rule = RuleFor(target);
  QString clean = text;
  ApplyLineBreaks(clean, rule.lineBreaks);
  if (rule.bracketsToParentheses) {
    clean.replace(u'[', u'(');
    clean.replace(u']', u')');
  }
  if (rule.barToBrokenBar) clean.replace(u'|', Cp1252::ToChar(0xA6));
  if (rule.separatorToQuestionMark) clean.replace(kStoredFieldSeparator, u'?');
  return clean;
}
