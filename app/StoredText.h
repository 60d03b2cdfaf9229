#pragma once

#include <QChar>
#include <QString>

// The conventions of the one-line texts kept in stored values (".zi4" keys, the value
// history), and the cleaning of typed text before it is stored there.

// Separates the parts of a stored entry: header-data fields, the parts of a remark, the
// items of a report page line and the entries of the value history (byte 0xBF, "¿").
inline constexpr QChar kStoredFieldSeparator{u'¿'};
// Stands for a line break inside a stored one-line text.
inline const QString kStoredLineBreak = QStringLiteral("{{CRLF}}");

// Where a typed text is going to be stored; each place has its own rule of what the
// text must not carry there.
enum class StoredTextTarget {
  // A value of a key map (".zi4" key, settings): one line, CR and LF taken out.
  kKeyMapValue,
  // An entry of the value history: one line, CR and LF taken out.
  kHistoryEntry,
  // A whole value of the history file, between "[" and "]": one line, brackets become
  // parentheses.
  kHistoryValue,
  // A text token of a stored section, between "[", "|" and "]": brackets become
  // parentheses, "|" the broken bar, CR and LF each a blank.
  kSectionToken,
  // The text or print token of an exceedance remark: brackets become parentheses, line
  // breaks "{{CRLF}}", and a "¿" (the separator of the remark's parts) becomes "?".
  kRemarkPart,
  // A whole remark value whose "¿" separate its parts: brackets become parentheses,
  // line breaks "{{CRLF}}".
  kRemarkValue,
  // A field of the head and foot texts, between "[", "]" and "¿": brackets become
  // parentheses, a "¿" becomes "?", line breaks blanks.
  kHeadFootField,
};

QString CleanStoredText(const QString& text, StoredTextTarget target);
