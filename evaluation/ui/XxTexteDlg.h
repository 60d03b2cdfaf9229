#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "app/Einstellungen.h"
#include "evaluation/TextListenWerte.h"
#include "run/TextListPager.h"

class ColorSwatch;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The common base of the list dialogs of free texts, range texts and measurement comments:
// 18 rows, each with its columns of texts, a swatch of its text group's colour and the
// group's combo box, and six paging buttons. The edits of every page stay in the entries
// until OK; the list itself is the caller's and is written back by it after OK.
class CxxTexteDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kZeilen = TextListPager::kZeilen;

  ~CxxTexteDlg() override;

  const TextListPager& Pager() const { return m_pager; }

  void accept() override;

 protected:
  // One column of texts left or right of the group controls.
  struct Spalte {
    QString kopf;       // heading; neighbours with the same heading share it
    QString unterkopf;  // second heading line, may be empty
    QString name;       // object name of the row's control: name + "_" + row
    QString TextListenEintrag::*feld = nullptr;
    // A column that is only shown and has no field of its own derives its text.
    std::function<QString(const TextListenEintrag&)> abgeleitet;
    bool editierbar = false;
    // Leaving an editable station normalises every station of the list.
    bool station = false;
  };

  enum class Art { kNurAnzeige, kEditierbar, kStation };
  // A column showing a field of the entries; an editable one writes it back.
  static Spalte Feld(const QString& kopf, const QString& unterkopf, const QString& name,
                     QString TextListenEintrag::*feld, Art art);
  // A column that only shows what it derives from the entry.
  static Spalte Abgeleitet(const QString& kopf, const QString& unterkopf, const QString& name,
                           std::function<QString(const TextListenEintrag&)> ableiten);

  CxxTexteDlg(const EINSTELLUNGEN& einstellungen, TextListenEintraege eintraege, QWidget* parent);

  // The derived constructor's columns: stations left of the group controls, the text right
  // of them. Builds the rows and shows the first page.
  void BuildRows(const QList<Spalte>& stationen, const Spalte& text);
  // The stations of every entry as leaving a station field leaves them.
  virtual void NormalizeStations(TextListenEintraege&) {}
  // Called at OK after the entries hold every edit.
  virtual void WriteBack() = 0;

  TextListenEintraege m_eintraege;

 private:
  void AddHeadings(QGridLayout* grid, const QList<Spalte>& spalten, int firstColumn);
  QWidget* BuildPagingButtons();
  void SetRowTabOrder();
  void SaveRows();
  void ShowRows();
  void UpdateSwatch(int row);
  void OnKillfocusStation();
  void Page(void (TextListPager::*step)());

  const EINSTELLUNGEN& m_einstellungen;
  TextListPager m_pager;
  QList<Spalte> m_spalten;
  // The row controls of each column, in the order of m_spalten.
  QList<std::array<QLineEdit*, kZeilen>> m_felder;
  std::array<QComboBox*, kZeilen> m_gruppen{};
  std::array<ColorSwatch*, kZeilen> m_farben{};
  QList<QPushButton*> m_paging;
};
