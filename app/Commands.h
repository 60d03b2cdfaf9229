#pragma once

#include <QList>
#include <QString>

#include "app/FahrbahnTabelle.h"

// Ids of the commands that menus, toolbar and accelerators send; a command has one id
// wherever it is offered.
namespace Cmd {
// Frame and application.
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFileMruFirst = 57616;
inline constexpr int kFileMruLast = kFileMruFirst + 9;
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kToggleFileViewer = 32789;
inline constexpr int kNewRunDefaults = 32791;
inline constexpr int kRedockBars = 4000;
// The document.
inline constexpr int kUeberschriften = 32788;
// The view of the active run window.
inline constexpr int kSurfaceFirst = 1500;
inline constexpr int kSurfaceLast = kSurfaceFirst + kFahrbahnen - 1;
inline constexpr int kVergleichsfahrten = 32837;
inline constexpr int kRunSettings = 32898;
inline constexpr int kResetEditState = 32826;
inline constexpr int kInsertFreeText = 32807;
inline constexpr int kInsertRangeText = 32808;
inline constexpr int kInsertExclusion = 32830;
inline constexpr int kEditFreeTexts = 32799;
inline constexpr int kEditRangeTexts = 32809;
inline constexpr int kEditComments = 32780;
inline constexpr int kEditHeaderData = 32813;
inline constexpr int kEditHeadFootTexts = 32816;
inline constexpr int kCorrection = 32821;
inline constexpr int kRecognition = 32796;
inline constexpr int kShowEvaluation = 32838;
inline constexpr int kEditSections = 32815;
inline constexpr int kExportData = 32818;
inline constexpr int kScale100 = 32803;
inline constexpr int kScale200 = 32804;
inline constexpr int kScale400 = 32805;
inline constexpr int kScale1000 = 32831;
inline constexpr int kScale2000 = 32833;
inline constexpr int kScale5000 = 32834;
inline constexpr int kPagePrevKey = 32775;
inline constexpr int kPagePrev = 32785;
inline constexpr int kPageNextKey = 32777;
inline constexpr int kPageNext = 32786;
inline constexpr int kToggleGrid = 32827;
inline constexpr int kToggleStrips = 30001;
inline constexpr int kZoom = 32787;
inline constexpr int kDisplayedStations = 32790;
inline constexpr int kOpenEditStateFile = 32806;
inline constexpr int kDiagramPrint = 32823;
inline constexpr int kDiagramPreview = 32824;
inline constexpr int kReportPrint = 32798;
inline constexpr int kReportPreview = 32822;
inline constexpr int kResetWindowLayout = 30002;
}  // namespace Cmd

// What a command shows: its menu text ("&" marks the access key, a "\t" the shortcut
// text), the prompt of the status bar and the toolbar tooltip. Empty where it has none.
struct CommandInfo {
  int id = 0;
  QString text;
  QString prompt;
  QString tooltip;
};

// Every command of the menus, the toolbar and the accelerators.
const QList<CommandInfo>& CommandTable();
// Null for an id the table does not hold.
const CommandInfo* FindCommand(int id);

// The toolbar from left to right; 0 stands for a separator.
const QList<int>& ToolbarLayout();

// The menu texts of the road surfaces by index (id - 1500), index 0 is "---".
const QList<QString>& SurfaceNames();
// The surface indexes as the menu lists them: one group per material.
const QList<QList<int>>& SurfaceMenuGroups();
