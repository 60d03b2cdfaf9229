#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QString>
#include <functional>

#include "app/CommandTarget.h"
#include "app/FileViewerSource.h"
#include "document/DocumentView.h"
#include "platform/IPrintable.h"
#include "run/AbschnittsDaten.h"
#include "view/BereichOhneErkennungBefehle.h"
#include "view/DiagramView.h"

struct AppServices;
class QPrinter;
class CRilvanDoc;

// The diagram view of one run window: paints the current page of its DiagramView at the
// screen's resolution, scrolls over the page and zooms with "+" and "-". It is also what the
// print job prints and previews.
class CRilvanView : public QAbstractScrollArea,
                    public IPrintable,
                    public CommandTarget,
                    public FileViewerSource,
                    public DocumentView {
  Q_OBJECT
  // The window title, for windows that hold the view without knowing its type.
  Q_PROPERTY(QString title READ Title NOTIFY titleChanged)

 public:
  // Opens a file with the desktop's application for it; the path is passed whole.
  using FileOpener = std::function<void(const QString& path)>;

  CRilvanView(CRilvanDoc& doc, AppServices& services, QWidget* parent = nullptr);
  // Keeps the strips per page for the next window.
  ~CRilvanView() override;
  // The run changed through one of its windows: the whole window paints anew.
  void OnUpdate() override;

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

  // Stand-ins for tests: the excluded-range dialog and the desktop's file opener.
  void SetBereichDialog(BereichDialog dialog) { m_bereichDialog = std::move(dialog); }
  void SetFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

  // The logical point under a point of the viewport, through the mapping the page is painted with.
  QPoint LogicalAt(QPointF viewportPoint) const;
  // A left click at a point of the viewport with the keys held down: records the station under
  // it, or with Alt (or Shift on an excluded range) edits the excluded range there; Ctrl (either
  // one) ignores it.
  void OnLButtonDown(Qt::KeyboardModifiers modifiers, QPointF viewportPoint);
  // A new excluded range between the two newest clicks.
  void InsertBereichOhneErkennung();
  // Edits or deletes the excluded range that holds the station.
  void EditBereichOhneErkennungAt(int station);

  bool UpdateCommand(int id, State& state) const override;
  bool OnCommand(int id) override;

  bool FillFileViewer(QString& caption, FileViewerLines& lines) const override;
  bool IsPrinting() const override { return m_diagram.IsPrinting(); }
  // "Automatische Erkennung": the variant dialog, then the detection over every evaluated section.
  void AutoRecognize();
  // The detection over one section, with the editing state's variant.
  void DetectPeaks(const ABSCHNITT& section);
  // "Messungskopfdaten bearbeiten" and "Kopf-/Fußtexte für den Ausdruck".
  void EditKopfdaten();
  void EditKopfFussdaten();
  // "freien Text einfügen" and "Bereichstext einfügen" at the newest clicks.
  void InsertFreeText();
  void InsertRangeText();

  bool PreparePrinting(PrintInfo& info) override;
  void PrintPage(Canvas& canvas, const PrintInfo& info) override;
  void EndPrinting() override;

 signals:
  void titleChanged(const QString& title);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // One row of the run window's command table.
  using Handler = void (CRilvanView::*)(int id);
  using Rule = bool (CRilvanView::*)(int id) const;
  using CommandEntry = CommandRow<Handler, Rule>;
  static const CommandEntry* FindViewCommand(int id);

  void ApplyScrollRanges();
  void PublishTitle();
  // Where the page's logical origin lies in the viewport, in pixels.
  QPointF ScrollOffset() const;
  // The run changed: every window on it paints anew. What is this window's own (page, grid,
  // strips, zoom) repaints only its viewport.
  void Repaint();
  void ShowStationMarks();

  // Command handlers, one per command of the run window.
  void OnSurface(int id);
  void OnRunSettings(int id);
  void OnResetEditState(int id);
  void OnInsertExclusion(int id);
  void OnSetLengthScale(int id);
  void OnPagePrev(int id);
  void OnPageNext(int id);
  void OnToggleGrid(int id);
  void OnToggleStrips(int id);
  void OnZoom(int id);
  void OnOpenEditStateFile(int id);
  void OnDiagramPrint(int id);
  void OnReportPrint(int id);
  void OnFilePrint(int id);
  void OnResetWindowLayout(int id);
  void OnRecognition(int id);
  void OnEditHeaderData(int id);
  void OnEditHeadFootTexts(int id);
  void OnEditSections(int id);
  void OnShowEvaluation(int id);
  void RunPrintJob(bool preview);
  // The annotation texts: inserting at the clicks, editing the lists.
  void OnInsertFreeText(int id);
  void OnInsertRangeText(int id);
  void OnEditFreeTexts(int id);
  void OnEditRangeTexts(int id);
  void OnEditComments(int id);
  bool HasFreeTextsRule(int id) const;
  bool HasRangeTextsRule(int id) const;
  bool HasCommentsRule(int id) const;
  // Displayed range, value correction, data export and comparison runs.
  void OnDisplayedStations(int id);
  void OnCorrection(int id);
  void OnExportData(int id);
  void OnComparisonRuns(int id);

  // Enable and check rules.
  bool Always(int id) const;
  bool CanPrint(int id) const;
  bool HasNewestClickRule(int id) const;
  bool HasSecondClickRule(int id) const;
  bool IsSurfaceChosen(int id) const;
  bool IsLengthScaleChosen(int id) const;
  bool IsGridShownRule(int id) const;
  bool HasHeaderDataRule(int id) const;
  // Runs with prepared export rows and a correctable value list.
  bool HasExportRowsRule(int id) const;

  AppServices& m_services;
  QPrinter* m_printer = nullptr;
  DiagramView m_diagram;
  QString m_shownTitle;
  BereichDialog m_bereichDialog;
  FileOpener m_fileOpener;
};
