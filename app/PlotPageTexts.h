#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The fixed texts of the printed diagram pages by key, German from the built-in table,
// replaced line by line from a "lang.txt" to print in another language.
class PlotPageTexts {
 public:
  PlotPageTexts();

  // Takes the third group of every line with a key as that key's text (an empty one
  // included). A file that cannot be opened changes nothing. Always true.
  bool LoadFile(const QString& fileName);
  // The same for the file's text.
  void LoadText(const QString& text);
  // The text of the key, "ERROR" for an unknown key; with colon, " :" follows a text
  // that is not empty.
  QString Get(const QString& key, bool withColon) const;

  // The built-in table: lines "{key}{German}{English}" separated by LF.
  static const QString& BuiltInTable();

 private:
  void TakeLines(const QStringList& lines);

  QMap<QString, QString> m_texts;
};
