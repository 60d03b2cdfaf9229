#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include "app/CommandTarget.h"
#include "platform/IPrintable.h"
#include "run/AbschnittsDaten.h"
#include "view/DiagramView.h"

struct AppServices;
class QPrinter;
class CRilvanDoc;

// The diagram view of one run window: paints the current page of its DiagramView at the
// screen's resolution, scrolls over the page and zooms with "+" and "-". It is also what the
// print job prints and previews.
class CRilvanView : public QAbstractScrollArea, public IPrintable, public CommandTarget {
  Q_OBJECT
  // The window title, for windows that hold the view without knowing its type.
  Q_PROPERTY(QString title READ Title NOTIFY titleChanged)

 public:
  CRilvanView(CRilvanDoc& doc, AppServices& services, QWidget* parent = nullptr);
  // Keeps the strips per page for the next window.
  ~CRilvanView() override;

  DiagramView& Diagram() { return m_diagram; }
  const DiagramView& Diagram() const { return m_diagram; }
  CRilvanDoc& Document() const { return m_diagram.Document(); }
  // The window title text: file name, current page and page count.
  QString Title() const { return m_diagram.GetTitle(); }

  void StepZoom(int direction);
  // Takes over the scroll sizes of the zoom level.
  void UpdateScrollSizes();
  // Device pixels per logical unit on this screen.
  double ScreenScale() const;

  // The printer that printing and the preview use; without one they are disabled.
  void SetPrinter(QPrinter* printer) { m_printer = printer; }

  bool UpdateCommand(int id, State& state) const override;
  bool OnCommand(int id) override;

  // "Automatische Erkennung": the variant dialog, then the detection over every evaluated section.
  void AutoRecognize();
  // The detection over one section, with the editing state's variant.
  void DetectPeaks(const ABSCHNITT& section);
  // "Messungskopfdaten bearbeiten" and "Kopf-/Fußtexte für den Ausdruck".
  void EditKopfdaten();
  void EditKopfFussdaten();
  // Prints or previews in the mode given.
  void Print(PrintMode mode, bool preview);

  bool PreparePrinting(PrintInfo& info) override;
  void PrintPage(Canvas& canvas, const PrintInfo& info) override;
  void EndPrinting() override;

 signals:
  void titleChanged(const QString& title);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyScrollRanges();
  void PublishTitle();

  AppServices& m_services;
  QPrinter* m_printer = nullptr;
  DiagramView m_diagram;
  QString m_shownTitle;
};
