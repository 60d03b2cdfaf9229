/*
 * Checks which addresses OpenableUrl and LinkUrl turn into a valid QUrl. http, https and mailto
 * addresses come back normalised, and every other address gives an invalid QUrl, which the tests
 * take as a refusal.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/LinkAddress.h"

namespace {

// One input address with the URL text it must become, or null when it must be refused.
struct AddressCase {
  const char* address;
  const char* opened;  // nullptr: refused
};

// Only web pages and new mails are handed to the system; everything that could start a
// program, open a local file or run a script is refused.
const AddressCase kAddressCases[] = {
    {"http://www.example.com", "http://www.example.com"},
    {"https://www.example.com/kontakt?x=1#a", "https://www.example.com/kontakt?x=1#a"},
    {"HTTPS://Example.com", "https://example.com"},
    {"  https://example.com  ", "https://example.com"},
    {"www.example.com", "http://www.example.com"},
    {"mailto:info@example.com", "mailto:info@example.com"},
    {"file:///etc/passwd", nullptr},
    {"file:///C:/Windows/System32/cmd.exe", nullptr},
    {"javascript:alert(1)", nullptr},
    {"JavaScript:alert(document.cookie)", nullptr},
    {"ftp://ftp.example.com/datei", nullptr},
    {"data:text/html,<script>", nullptr},
    {"calc.exe", nullptr},
    {"notepad", nullptr},
    {"cmd /c del C:\\*.*", nullptr},
    {"C:\\Windows\\notepad.exe", nullptr},
    {"C:/Windows/notepad.exe", nullptr},
    {"/bin/sh", nullptr},
    {"\\\\server\\share\\programm.exe", nullptr},
    {"http://example.com\" & calc", nullptr},
    {"http://example.com|calc", nullptr},
    {"http://example.com calc", nullptr},
    {"http://example.com\ncalc", nullptr},
    {"http://", nullptr},
    {"https:///pfad", nullptr},
    {"mailto:", nullptr},
    {"", nullptr},
    {"   ", nullptr},
};

}  // namespace

TEST(LinkAddress, OnlyWebAndMailAddressesOpen) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.address);
    const QUrl url = OpenableUrl(QString::fromLatin1(c.address));
    if (c.opened) {
      ASSERT_TRUE(url.isValid());
      EXPECT_EQ(url.toString(), QString::fromLatin1(c.opened));
    } else {
      EXPECT_FALSE(url.isValid()) << url.toString().toStdString();
    }
  }
}

// The target alone decides when it is set: a file target is refused even though the text is a web
// address. LinkKind::None is refused whatever the text.
TEST(LinkAddress, WebLinkOpensItsTargetOrItsText) {
  EXPECT_EQ(LinkUrl(LinkKind::Web, QString(), "https://www.example.com").toString(),
            "https://www.example.com");
  EXPECT_EQ(LinkUrl(LinkKind::Web, "https://example.org/x", "Unsere Seite").toString(),
            "https://example.org/x");
  // The target decides; a safe text does not make an unsafe target safe.
  EXPECT_FALSE(LinkUrl(LinkKind::Web, "file:///etc/passwd", "https://example.com").isValid());
  EXPECT_FALSE(LinkUrl(LinkKind::None, QString(), "https://example.com").isValid());
}

// An existing "mailto:" prefix is not doubled. Empty addresses and addresses containing spaces or
// quotes are refused.
TEST(LinkAddress, MailLinkOpensANewMailToItsText) {
  EXPECT_EQ(LinkUrl(LinkKind::Mail, QString(), "info@example.com").toString(), "mailto:info@example.com");
  EXPECT_EQ(LinkUrl(LinkKind::Mail, QString(), "mailto:info@example.com").toString(),
            "mailto:info@example.com");
  EXPECT_FALSE(LinkUrl(LinkKind::Mail, QString(), "").isValid());
  EXPECT_FALSE(LinkUrl(LinkKind::Mail, QString(), "info@example.com & calc").isValid());
  EXPECT_FALSE(LinkUrl(LinkKind::Mail, QString(), "a@b\"c").isValid());
}
