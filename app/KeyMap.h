#pragma once

#include <QMap>
#include <QString>

// The string-to-string map of a run's editing state: keys and values are texts, a key
// occurs once. Records store themselves in it leaving out every value that equals its
// built-in default, so a missing key always means "the default".
using CMapString2String = QMap<QString, QString>;

// The stored text when the key exists (an empty one included), else the default.
QString LookupWithDefault(const CMapString2String& map, const QString& key, const QString& defaultText);
// intval of the stored text when the key exists, else the default.
int LookupIntWithDefault(const CMapString2String& map, const QString& key, int defaultValue);

// A text that differs from its default is stored under the key and, when fileText is
// given, appended to it as the line "key=text" with CR LF; an equal text removes the key.
// Line breaks are taken out of the text first: every value must stay on its own line.
void StoreIfNotDefault(CMapString2String& map, const QString& key, const QString& text,
                       const QString& defaultText, QString* fileText);
// The same for an integer, stored in decimal.
void StoreIntIfNotDefault(CMapString2String& map, const QString& key, int value, int defaultValue,
                          QString* fileText);
