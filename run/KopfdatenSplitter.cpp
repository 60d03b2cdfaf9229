/*
 * Splits header data field by field into label and value. The constructor decides once whether the
 * text is labelled, and each GetNext call reads the next field.
 */
#include "run/KopfdatenSplitter.h"

#include <limits>

#include "app/StoredText.h"
#include "app/TextHelpers.h"

namespace {

bool IsAsciiLetter(QChar ch) {
  const char16_t c = ch.unicode();
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

CKopfdatenSplitter::CKopfdatenSplitter(const QString& text) : m_text(text) {
  DetectLabels();
}

void CKopfdatenSplitter::DetectLabels() {
  m_index = 0;
  m_labelled = false;
  int letters = 0;
  for (const QChar ch : m_text) {
    if (IsAsciiLetter(ch)) {
      ++letters;
      continue;
    }
    // The first non-letter decides: "Datum:" (five letters) counts as labelled, "Str.-Typ:" does
    // not, and a text of only letters stays unlabelled.
    m_labelled = ch == u':' && letters >= 4;
    break;
  }
}

QString CKopfdatenSplitter::DefaultLabel(int index) {
  static const QString kLabels[] = {
      QStringLiteral("Messzeitpunkt"), QStringLiteral("Dienststelle"), QStringLiteral("Abteilung"),
      QStringLiteral("Prüfer"),        QStringLiteral("Str.-Typ"),     QStringLiteral("Str.-Nr."),
  };
  constexpr int kCount = static_cast<int>(std::size(kLabels));
  return index >= 0 && index < kCount ? kLabels[index] : QString();
}

void CKopfdatenSplitter::GetNext(QString& label, QString& value) {
  const QString field = GetFieldByChar(m_text, kStoredFieldSeparator, m_index);
  if (m_labelled) {
    // The label keeps its ':'. A field without one gives an empty label and the whole field as
    // value.
    const qsizetype valueAt = field.indexOf(u':') + 1;
    label = field.left(valueAt);
    value = field.mid(valueAt);
  } else {
    label = DefaultLabel(m_index);
    value = field;
  }
  value = TrimWhite(value);
  // Saturates, so repeated calls past the end cannot overflow the index.
  if (m_index < std::numeric_limits<int>::max()) ++m_index;
}
