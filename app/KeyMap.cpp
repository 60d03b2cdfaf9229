/*
 * Reads and writes the key map against built-in defaults: a lookup falls back to the default only
 * when the key is absent, and a store drops a key whose value equals its default and records any
 * other value, optionally as a "key=value" line.
 */
#include "app/KeyMap.h"

#include "app/Conversions.h"
#include "app/StoredText.h"

QString LookupWithDefault(const CMapString2String& map, const QString& key, const QString& defaultText) {
  const auto found = map.constFind(key);
  return found != map.constEnd() ? *found : defaultText;
}

int LookupIntWithDefault(const CMapString2String& map, const QString& key, int defaultValue) {
  const auto found = map.constFind(key);
  return found != map.constEnd() ? intval(*found) : defaultValue;
}

namespace {

void Store(CMapString2String& map, const QString& key, const QString& text, QString* fileText) {
  map.insert(key, text);
  if (fileText) *fileText += key + u'=' + text + QStringLiteral("\r\n");
}

}  // namespace

void StoreIfNotDefault(CMapString2String& map, const QString& key, const QString& text,
                       const QString& defaultText, QString* fileText) {
  const QString oneLine = CleanStoredText(text, StoredTextTarget::kKeyMapValue);
  // The cleaned text is what gets compared, so a text that differs from the default only in what
  // cleaning removes counts as the default. Removing a key adds no line to fileText.
  if (oneLine == defaultText) {
    map.remove(key);
    return;
  }
  Store(map, key, oneLine, fileText);
}

void StoreIntIfNotDefault(CMapString2String& map, const QString& key, int value, int defaultValue,
                          QString* fileText) {
  if (value == defaultValue) {
    map.remove(key);
    return;
  }
  Store(map, key, FormatInt(value), fileText);
}
