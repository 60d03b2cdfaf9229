/*
 * Holds the command table with its menu texts, status prompts and tooltips, the toolbar order and
 * the road-surface menu entries. Each list is built once, on the first call, into a function-local
 * static and returned by reference, so pointers and references into it stay valid while the
 * program runs. The surface entries come from the surface table: their ids are kSurfaceFirst plus
 * the surface index, and their grouping follows that table's order.
 */
#include "app/Commands.h"

#include <algorithm>

#include "app/FahrbahnTabelle.h"

namespace {

QList<CommandInfo> BuildTable() {
  // An empty QString means the command has no text of that kind; kFilePrint and kOpenEditStateFile
  // have none at all. Only the first recent-file id has an entry, so FindCommand gives null for
  // the later ones up to kFileMruLast.
  QList<CommandInfo> table = {
      {Cmd::kFileOpen, QStringLiteral("Ö&ffnen...\tStrg+O"), QStringLiteral("Öffnen"),
       QStringLiteral("Öffnen")},
      {Cmd::kFileClose, QStringLiteral("&Schließen"), {}, {}},
      {Cmd::kFilePrintSetup, QStringLiteral("Drucker&einrichtung..."), {}, {}},
      {Cmd::kFilePrint, {}, {}, {}},
      {Cmd::kFileMruFirst, QStringLiteral("Letzte Datei"), {}, {}},
      {Cmd::kWindowNew, QStringLiteral("Neues &Fenster"), {}, {}},
      {Cmd::kWindowArrange, QStringLiteral("&Symbole anordnen"), {}, {}},
      {Cmd::kWindowCascade, QStringLiteral("Ü&berlappend"), {}, {}},
      {Cmd::kWindowTile, QStringLiteral("&Nebeneinander"), {}, {}},
      {Cmd::kAppAbout, QStringLiteral("Inf&o über Rilvan..."), {}, {}},
      {Cmd::kAppExit, QStringLiteral("&Beenden"), {}, {}},
      {Cmd::kViewToolbar, QStringLiteral("&Symbolleiste"), {}, {}},
      {Cmd::kViewStatusBar, QStringLiteral("S&tatusleiste"), {}, {}},
      {Cmd::kToggleFileViewer, QStringLiteral("Datei-Viewer ein-/ausblenden"),
       QStringLiteral("Datei-Viewer ein-/ausblenden"), QStringLiteral("Datei-Viewer ein-/ausblenden")},
      {Cmd::kNewRunDefaults, QStringLiteral("Vorgaben für neue Fahrten"), {}, {}},
      {Cmd::kRedockBars, QStringLiteral("Repositioniere Menüleisten"), {}, {}},
      {Cmd::kUeberschriften, QStringLiteral("Überschriften bearbeiten"), {}, {}},
      {Cmd::kVergleichsfahrten, QStringLiteral("&Vergleichsfahrten"), {}, {}},
      {Cmd::kRunSettings, QStringLiteral("Einstellungen für die Fahrt"), {}, {}},
      {Cmd::kResetEditState, QStringLiteral("Bearbeitungsstand  auf Ursprung zurücksetzen ..."), {}, {}},
      {Cmd::kInsertFreeText, QStringLiteral("freien Text einfügen"), QStringLiteral("freien Text einfügen"),
       QStringLiteral("freien Text einfügen")},
      {Cmd::kInsertRangeText, QStringLiteral("Bereichstext einfügen"), QStringLiteral("Berichstext einfügen"),
       QStringLiteral("Berichstext einfügen")},
      {Cmd::kInsertExclusion,
       QStringLiteral("Bereich bestimmen, der aus der Auswertung rausgenommen werden soll"),
       QStringLiteral("Bereich bestimmen, der aus der Auswertung rausgenommen werden soll"),
       QStringLiteral("Bereich bestimmen, der aus der Auswertung rausgenommen werden soll")},
      {Cmd::kEditFreeTexts, QStringLiteral("freie Texte bearbeiten"),
       QStringLiteral("freie Textboxen bearbeiten"), QStringLiteral("freie Textboxen bearbeiten")},
      {Cmd::kEditRangeTexts, QStringLiteral("Bereichstexte bearbeiten"),
       QStringLiteral("Bereichstexte bearbeiten"), QStringLiteral("Bereichstexte bearbeiten")},
      {Cmd::kEditComments, QStringLiteral("Messungskommentare bearbeiten"),
       QStringLiteral("Messungskommentare"), QStringLiteral("Messungskommentare")},
      {Cmd::kEditHeaderData, QStringLiteral("Messungskopfdaten bearbeiten"),
       QStringLiteral("Messungskopfdaten bearbeiten"), QStringLiteral("Messungskopfdaten bearbeiten")},
      {Cmd::kEditHeadFootTexts, QStringLiteral("Kopf-/Fußtexte für den Ausdruck"), {}, {}},
      {Cmd::kCorrection, QStringLiteral("Korrekturwert für Messwerte"), {}, {}},
      {Cmd::kRecognition, QStringLiteral("Automatische Erkennung"), {}, {}},
      {Cmd::kShowEvaluation, QStringLiteral("Auswertung anzeigen/bearbeiten"), {}, {}},
      {Cmd::kEditSections, QStringLiteral("Streckenabschnitte bearbeiten"), {}, {}},
      {Cmd::kExportData, QStringLiteral("Messdaten e&xportieren"), {}, {}},
      {Cmd::kScale100, QStringLiteral("1 : 100"), {}, {}},
      {Cmd::kScale200, QStringLiteral("1 : 200"), {}, {}},
      {Cmd::kScale400, QStringLiteral("1 : 400"), {}, {}},
      {Cmd::kScale1000, QStringLiteral("1 : 1000"), {}, {}},
      {Cmd::kScale2000, QStringLiteral("1 : 2000"), {}, {}},
      {Cmd::kScale5000, QStringLiteral("1 : 5000"), {}, {}},
      {Cmd::kPagePrevKey, {}, QStringLiteral("Eine Seite zurück"), {}},
      {Cmd::kPagePrev, {}, QStringLiteral("Eine Seite zurück"), QStringLiteral("Seite zurück")},
      {Cmd::kPageNextKey, {}, QStringLiteral("Eine Seite weiter"), {}},
      {Cmd::kPageNext, {}, QStringLiteral("Eine Seite weiter"), QStringLiteral("Seite weiter")},
      {Cmd::kToggleGrid,
       {},
       QStringLiteral("2m-Raster ein-/ausblenden"),
       QStringLiteral("2m-Raster ein-/ausblenden")},
      {Cmd::kToggleStrips,
       {},
       QStringLiteral("Diagrammansicht mit 2 oder 3 Streifen umschalten"),
       QStringLiteral("Diagrammansicht 2/3 Streifen")},
      {Cmd::kZoom, {}, QStringLiteral("Zoomstufe weiter schalten"), QStringLiteral("Zoom")},
      {Cmd::kDisplayedStations, QStringLiteral("darzustellende Messstellen"), {}, {}},
      {Cmd::kOpenEditStateFile, {}, {}, {}},
      {Cmd::kDiagramPrint, QStringLiteral("&Drucken...\tStrg+P"), QStringLiteral("Diagramm Drucken"),
       QStringLiteral("Diagramm Drucken")},
      {Cmd::kDiagramPreview, QStringLiteral("Sei&tenansicht"), QStringLiteral("Seitenansicht"),
       QStringLiteral("Seitenansicht")},
      {Cmd::kReportPrint, QStringLiteral("Auswertung drucken"), {}, {}},
      {Cmd::kReportPreview, QStringLiteral("Seitenansicht Auswertung"),
       QStringLiteral("Seitenansicht Auswertung"), QStringLiteral("Seitenansicht Auswertung")},
      {Cmd::kResetWindowLayout, QStringLiteral("&Fensterlayout zurücksetzen"), {}, {}},
  };
  // Adds one entry per surface index, with the id kSurfaceFirst + index and that surface's menu
  // text, so the surface ids run from kSurfaceFirst to kSurfaceLast over the kFahrbahnen entries
  // of SurfaceNames.
  const QList<QString>& surfaces = SurfaceNames();
  for (int index = 0; index < surfaces.size(); ++index)
    table.append({Cmd::kSurfaceFirst + index, surfaces[index], {}, {}});
  return table;
}

}  // namespace

const QList<CommandInfo>& CommandTable() {
  // Built on the first call and kept; later calls return the same list, so FindCommand can hand
  // out pointers into it.
  static const QList<CommandInfo> table = BuildTable();
  return table;
}

const CommandInfo* FindCommand(int id) {
  const QList<CommandInfo>& table = CommandTable();
  // A linear search; if an id appeared twice, the first entry would win.
  const auto found =
      std::find_if(table.begin(), table.end(), [id](const CommandInfo& c) { return c.id == id; });
  // The pointer stays valid because the static table is never changed after it is built.
  return found == table.end() ? nullptr : &*found;
}

const QList<int>& ToolbarLayout() {
  // The buttons between two zeros form one group, and the list order is the left-to-right order of
  // the buttons.
  static const QList<int> layout = {
      Cmd::kFileOpen,
      0,
      Cmd::kDiagramPreview,
      Cmd::kDiagramPrint,
      Cmd::kReportPreview,
      0,
      Cmd::kEditComments,
      Cmd::kEditHeaderData,
      0,
      Cmd::kInsertFreeText,
      Cmd::kEditFreeTexts,
      0,
      Cmd::kInsertRangeText,
      Cmd::kEditRangeTexts,
      0,
      Cmd::kToggleFileViewer,
      0,
      Cmd::kZoom,
      0,
      Cmd::kPagePrev,
      Cmd::kPageNext,
      0,
      Cmd::kToggleGrid,
      0,
      Cmd::kToggleStrips,
      0,
      Cmd::kInsertExclusion,
  };
  return layout;
}

const QList<QString>& SurfaceNames() {
  // The lambda runs only on the first call; BuildTable takes its surface texts from here, so the
  // command table and the menu use the same names.
  static const QList<QString> names = [] {
    // Sized to kFahrbahnen up front and filled by each surface's own index, so the list is in
    // index order whatever the order of the surface table; an index the table does not fill stays
    // an empty text.
    QList<QString> byIndex(kFahrbahnen);
    for (const Fahrbahn& fahrbahn : FahrbahnTabelle())
      byIndex[fahrbahn.index] = QLatin1String(fahrbahn.menuText);
    return byIndex;
  }();
  return names;
}

const QList<QList<int>>& SurfaceMenuGroups() {
  static const QList<QList<int>> groups = [] {
    QList<QList<int>> result;
    // Points into the surface table, which outlives the loop.
    const Fahrbahn* previous = nullptr;
    for (const Fahrbahn& fahrbahn : FahrbahnTabelle()) {
      // A new group starts whenever the group differs from the previous entry's. Groups A, A, B, A
      // give [[a1, a2], [b], [a3]], so the surface table has to list each material's surfaces
      // together for one group per material.
      if (previous == nullptr || fahrbahn.gruppe != previous->gruppe) result.append(QList<int>());
      // result is never empty here, because the first entry always opens a group.
      result.last().append(fahrbahn.index);
      previous = &fahrbahn;
    }
    return result;
  }();
  return groups;
}
