/*
 * Sends one typed text, holding square brackets, a bar, each line-break form and a non-ASCII
 * character, through CleanStoredText for every target and compares the result with the stored form
 * that target keeps. The rows show the rules: line breaks are dropped, turned into spaces or
 * written as {{CRLF}}; square brackets become round; and some targets also replace the bar or the
 * non-ASCII character.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/StoredText.h"

// Each place a typed text is stored in keeps out what would break its own form.
TEST(StoredText, EachTargetHasItsRule) {
  const QString typed = QStringLiteral("a[b]|c\r\nd\re\nf¿g");
  struct Case {
    StoredTextTarget target;
    QString stored;
  };
  const Case cases[] = {
      {StoredTextTarget::kKeyMapValue, QStringLiteral("a[b]|cdef¿g")},
      {StoredTextTarget::kHistoryEntry, QStringLiteral("a[b]|cdef¿g")},
      {StoredTextTarget::kHistoryValue, QStringLiteral("a(b)|cdef¿g")},
      {StoredTextTarget::kSectionToken, QStringLiteral("a(b)¦c  d e f¿g")},
      {StoredTextTarget::kRemarkPart, QStringLiteral("a(b)|c{{CRLF}}d{{CRLF}}e{{CRLF}}f?g")},
      {StoredTextTarget::kRemarkValue, QStringLiteral("a(b)|c{{CRLF}}d{{CRLF}}e{{CRLF}}f¿g")},
      {StoredTextTarget::kHeadFootField, QStringLiteral("a(b)|c  d e f?g")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanStoredText(typed, c.target), c.stored) << static_cast<int>(c.target);
  }
}
