#pragma once

#include <QList>
#include <QString>
#include <array>

#include "evaluation/BereichOhneErkennungDaten.h"
#include "evaluation/Textdaten.h"
#include "run/Bearbeitungsstand.h"
#include "run/Fifo.h"
#include "run/MessFahrtDaten.h"
#include "run/UeberschreitungsListe.h"
#include "view/AuswertungsSeiten.h"

struct AppServices;
class DocumentUi;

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

  // The opening road for the run file at path. False when no reader accepts the file
  // ("Unerwartetes Dateiformat." has then been shown); such a document saves nothing.
  bool OnOpenDocument(const QString& path);
  void DeleteContents();
  bool SaveBearbeitungsstand();
  void LoadVergleichsfahrten();
  void SetAbschnitte(const QString& text);
  // The headings command; saves at once after OK.
  void OnUeberschriftenBearbeiten();
  // The reset command's question; on Yes the reset flag is set and the caller closes the window.
  bool AskReset();
  double GetStationsOffset() const;
  bool HasSpeedData() const { return m_run.HasSpeedData(); }
  bool IsRunLoaded() const { return m_runLoaded; }
  const QString& GetFileName() const { return m_fileName; }
  const QString& GetPathName() const { return m_path; }

  AppServices& m_services;
  DocumentUi& m_ui;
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
  QString m_fileName;
  QString m_path;
  bool m_reset = false;
  bool m_runLoaded = false;
};

// The text group of a stored text: the number after its first '<', which is cut off with
// everything after it; 0 and the text unchanged when it has none.
int ParseTextGruppe(QString& text);
