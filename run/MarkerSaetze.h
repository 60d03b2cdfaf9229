#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "run/Messung.h"

// The raw lines and export rows of a run read from a marker file (PM01BS02, IMEXPORT001).
// A data record's raw line (the readable text the viewer shows) and its export row are
// built when asked from the record as read, so a large run costs a few bytes per record
// instead of two strings; the other lines are kept as text.
class MarkerSaetze {
 public:
  // The placeholders of export rows for the field separator and the decimal sign.
  static const QString kSeparatorToken;
  static const QString kDecimalToken;

  void Clear();
  bool IsEmpty() const { return m_rawLines.IsEmpty() && m_exportRows.IsEmpty(); }
  void Reserve(qsizetype records);

  void AppendRawText(const QString& line) { m_rawLines.AppendText(line); }
  void AppendExportText(const QString& row) { m_exportRows.AppendText(row); }
  // A data record: mm, km and m as read (the numbers of its export row) and its point.
  void AppendRecord(double mm, double km, double m, const MESSUNG& point);

  qsizetype RawLineCount() const { return m_rawLines.Size(); }
  // One raw line, built alone; empty outside the lines.
  QString RawLine(qsizetype index) const;
  QStringList ExportRows() const;  // test support, through CMessFahrtDaten::GetExportRows
  // The IMEXPORT001 text of the export rows with the chosen decimal sign and separator.
  QString ExportText(bool decimalComma, const QString& separator) const;

 private:
  // A record as read; its numbers are kept aside only where the point's units do not give them back.
  struct Satz {
    int wert;
    int station;
    int breite;
  };
  // Texts and numbered records in file order, as runs of either kind.
  class Zeilen {
   public:
    void Clear();
    void AppendText(const QString& text);
    void AppendRecord(int record);
    qsizetype Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    template <typename TextFn, typename RecordFn>
    void ForEach(TextFn&& onText, RecordFn&& onRecord) const {
      for (const Run& run : m_runs) {
        for (int k = run.first; k < run.first + run.count; ++k) run.record ? onRecord(k) : onText(m_texts[k]);
      }
    }
    // The line at index, found by binary search over the runs; index must lie inside.
    template <typename TextFn, typename RecordFn>
    auto At(qsizetype index, TextFn&& onText, RecordFn&& onRecord) const {
      const auto after =
          std::upper_bound(m_runs.begin(), m_runs.end(), index,
                           [](qsizetype wanted, const Run& run) { return wanted < run.start; });
      const Run& run = *(after - 1);
      const int k = run.first + static_cast<int>(index - run.start);
      return run.record ? onRecord(k) : onText(m_texts[k]);
    }

   private:
    struct Run {
      bool record;
      int first;
      int count;
      qsizetype start;  // index of its first line among all lines
    };
    std::vector<Run> m_runs;
    QStringList m_texts;
    qsizetype m_size = 0;
  };

  QString ReadableLine(int record) const;
  QString ExportRow(int record) const;
  QString Kommentar(int record) const;

  std::vector<Satz> m_saetze;
  std::vector<std::pair<int, std::array<double, 3>>> m_zahlen;  // by record, ascending
  std::vector<std::pair<int, QString>> m_kommentare;            // by record, ascending
  Zeilen m_rawLines;
  Zeilen m_exportRows;
};
