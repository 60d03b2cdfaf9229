#pragma once

#include <QList>
#include <QString>
#include <array>

#include "evaluation/AuswertungsSeiten.h"
#include "evaluation/Textdaten.h"
#include "run/Bearbeitungsstand.h"
#include "run/BereichOhneErkennungDaten.h"
#include "run/Fifo.h"
#include "run/MessFahrtDaten.h"
#include "run/UeberschreitungsListe.h"

struct AppServices;
class DocumentUi;
class DocumentView;
class QFile;

// The document of one run window: the run, its comparison runs, its editing state and
// everything the user attached to it. The view, the dialogs and the printers work on
// its members directly.
class CRilvanDoc {
 public:
  static constexpr int kVergleichsfahrten = 4;

  CRilvanDoc(AppServices& services, DocumentUi& ui);
  // Writes the text lists and saves the editing state, or deletes it after a reset.
  ~CRilvanDoc();
  CRilvanDoc(const CRilvanDoc&) = delete;
  CRilvanDoc& operator=(const CRilvanDoc&) = delete;

  // The opening road for the run file at path. False, with the user told why, when the
  // file cannot be read or no reader accepts it ("Unerwartetes Dateiformat."); such a
  // document saves and deletes nothing.
  bool OnOpenDocument(const QString& path);
  // Puts the comment, free-text, range-text and excluded-range lists into the editing
  // state and empties the first three. Only lists read by the opening road are put back,
  // so a second call (or one before opening) changes nothing in the store.
  void DeleteContents();
  bool SaveBearbeitungsstand();
  void LoadVergleichsfahrten();
  // The text lists from the editing state; each empties its list first.
  void LoadSterntexte();
  void LoadFreieTexte();
  void LoadBereichstexte();
  void LoadBereicheOhneErkennung();
  void SetAbschnitte(const QString& text);
  // The run's own settings as its settings dialog gave them back, put into the store. A
  // currency changed there becomes the currency of the run's deductions.
  void SetFahrtEinstellungen(const EINSTELLUNGEN& einstellungen);
  // The displayed range (dm, run direction) and the value correction (1/10 mm) are stored in
  // the editing state, and the run shows what is stored.
  void SetDisplayedRange(int von, int bis);
  void SetValueCorrection(int correction);
  // The headings command; saves at once after OK.
  void OnUeberschriftenBearbeiten();
  // The reset command's question; on Yes the reset flag is set and the caller closes the window.
  bool AskReset();
  // Stations after adjustment and as the run file gives them, both ways: what every dialog
  // that shows or takes both uses.
  StationsUmrechnung GetStationsUmrechnung() const { return m_run.GetStationsUmrechnung(); }
  bool HasSpeedData() const { return m_run.HasSpeedData(); }
  bool IsRunLoaded() const { return m_runLoaded; }
  const QString& GetFileName() const { return m_fileName; }
  const QString& GetPathName() const { return m_path; }
  // The folder the run was read in, held while the document lives: its ".zi4" and its printout
  // are written there, whatever its path leads to meanwhile.
  const HeldFolder& GetFolder() const { return m_folder; }
  // The windows on the document, each from its opening to its closing.
  void AddView(DocumentView& view);
  void RemoveView(DocumentView& view);
  // A change to the document shows in every window on it.
  void UpdateAllViews();

  AppServices& m_services;
  CMessFahrtDaten m_run;
  std::array<CMessFahrtDaten, kVergleichsfahrten> m_vergleichsfahrten;
  CBearbeitungsstand m_bearbeitungsstand;
  CFifo m_klicks;
  CUeberschreitungsListe m_ueberschreitungen;
  QList<BEREICHSTEXTDATEN> m_bereichstexte;
  QList<BEREICH_OHNE_ERKENNUNG_DATEN> m_bereicheOhneErkennung;
  QList<TEXTDATEN> m_sterntexte;
  QList<TEXTDATEN> m_freieTexte;
  AuswertungsSeiten m_auswertungsSeiten;

 private:
  // Tests name the run file and read the reset flag, which only the opening road and the
  // reset command set.
  friend struct DocumentTestAccess;

  bool Serialize(QFile& file);
  bool RejectRunFile();
  void ApplyFirstLoadAdjustment();
  void WarnIfIncomplete();
  void ApplyDisplayedRange();
  // The run takes the stored displayed range, or the stored value correction.
  void RunTakesDisplayedRange();
  void RunTakesValueCorrection();
  void ApplyAbschnitte();
  void LoadUeberschreitungen();
  QString FormatSterntexte() const;

  DocumentUi& m_ui;
  QString m_fileName;
  QString m_path;
  HeldFolder m_folder;
  bool m_reset = false;
  bool m_runLoaded = false;
  // Stored comment texts for remark points outside the displayed range at opening (the
  // range may be narrowed): written back unchanged after the live ones.
  QList<TEXTDATEN> m_sterntexteOhnePunkt;
  // The text lists were read by the opening road and not yet put back into the store.
  bool m_textlistenGeladen = false;
  QList<DocumentView*> m_views;
};

// The text group of a stored text: the number after its first '<', which is cut off with
// everything after it; 0 and the text unchanged when it has none.
int ParseTextGruppe(QString& text);
