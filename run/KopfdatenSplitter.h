#pragma once

#include <QString>

// Walks the "¿"-separated fields of a run's header data and gives each as label and
// value. A text whose beginning is a label of at least four letters and a ':' is taken
// as labelled throughout; otherwise each field's label follows from its position.
class CKopfdatenSplitter {
 public:
  explicit CKopfdatenSplitter(const QString& text);

  void DetectLabels();
  // Fields beyond the last give an empty label and value.
  void GetNext(QString& label, QString& value);
  bool IsLabelled() const { return m_labelled; }

  static QString DefaultLabel(int index);

 private:
  QString m_text;
  bool m_labelled = false;
  int m_index = 0;
};
