#include "app/LinkAddress.h"

#include "app/TextHelpers.h"

namespace {

const QString kMailto = QStringLiteral("mailto:");

// The characters an address may hold as typed: those RFC 3986 allows in a URL, plus
// letters beyond ASCII for domain names with umlauts. Blanks, quotes, backslashes,
// pipes and control characters never belong to an address, only to command lines.
bool IsAddressChar(QChar ch) {
  const char16_t c = ch.unicode();
  if (c >= 0x80) return ch.isLetterOrNumber();
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(ch);
}

bool HasOnlyAddressChars(const QString& text) {
  for (const QChar ch : text) {
    if (!IsAddressChar(ch)) return false;
  }
  return true;
}

bool IsAcceptedUrl(const QUrl& url) {
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  return false;
}

}  // namespace

QUrl OpenableUrl(const QString& address) {
  QString text = TrimWhite(address);
  if (text.isEmpty() || !HasOnlyAddressChars(text)) return QUrl();
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) text.prepend(QLatin1String("http://"));
  const QUrl url(text, QUrl::StrictMode);
  return IsAcceptedUrl(url) ? url : QUrl();
}

QUrl LinkUrl(LinkKind kind, const QString& target, const QString& text) {
  switch (kind) {
    case LinkKind::Web:
      return OpenableUrl(target.isEmpty() ? text : target);
    case LinkKind::Mail: {
      const QString address = TrimWhite(text);
      if (address.startsWith(kMailto, Qt::CaseInsensitive)) return OpenableUrl(address);
      return OpenableUrl(kMailto + address);
    }
    case LinkKind::None:
      break;
  }
  return QUrl();
}
