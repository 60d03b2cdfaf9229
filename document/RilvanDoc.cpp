#include "document/RilvanDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/AppServices.h"
#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "app/UserMessages.h"
#include "document/DocumentUi.h"
#include "document/DocumentView.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/AbschnittListe.h"
#include "evaluation/AutoAbschnitte.h"
#include "platform/RegularFile.h"

namespace {

const QString kTitel = QStringLiteral("Rilvan");
const QString kUnerwartetesFormat = QStringLiteral("Unerwartetes Dateiformat.");
// Separates the fields of the stored text lists (comment texts, free and range texts,
// excluded ranges).
constexpr QChar kTextListSeparator = u'_';

// The entries of a stored text list: its "_"-separated fields taken `width` at a time.
// The first entry whose first field is empty ends the list; fields missing at the end
// read as empty. The value is split once, so long lists cost linear time.
template <typename Visit>
void ForEachEntry(const QString& value, int width, Visit visit) {
  const QStringList fields = value.split(kTextListSeparator, Qt::KeepEmptyParts);
  for (qsizetype k = 0; k < fields.size() && !fields[k].isEmpty(); k += width) {
    visit([&fields, k](int i) { return fields.value(k + i); });
  }
}

// A stored text field: the group tag cut off, then the escapes undone.
QString TextMitGruppe(const QString& field, int& gruppe) {
  QString text = field;
  gruppe = ParseTextGruppe(text);
  return UnescapeText(text);
}

QString GespeicherterText(const QString& text, int gruppe) {
  return EscapeText(text) + u'<' + FormatInt(gruppe) + u'>';
}

void AppendTextdaten(QString& out, const TEXTDATEN& entry) {
  out += FormatInt(entry.station) + kTextListSeparator + GespeicherterText(entry.text, entry.gruppe) +
         kTextListSeparator;
}

QString FormatTextdaten(const QList<TEXTDATEN>& list) {
  QString text;
  for (const TEXTDATEN& entry : list) AppendTextdaten(text, entry);
  return text;
}

QString FormatBereichstexte(const QList<BEREICHSTEXTDATEN>& list) {
  QString text;
  for (const BEREICHSTEXTDATEN& entry : list) {
    text += FormatInt(entry.von) + kTextListSeparator + FormatInt(entry.bis) + kTextListSeparator +
            GespeicherterText(entry.text, entry.gruppe) + kTextListSeparator;
  }
  return text;
}

QString FormatBereicheOhneErkennung(const QList<BEREICH_OHNE_ERKENNUNG_DATEN>& list) {
  QStringList entries;
  entries.reserve(list.size());
  for (const BEREICH_OHNE_ERKENNUNG_DATEN& entry : list) {
    entries.append(FormatInt(entry.von) + kTextListSeparator + FormatInt(entry.bis) + kTextListSeparator +
                   EscapeText(entry.bemerkung));
  }
  return entries.join(kTextListSeparator);
}

// Shows the wait window for as long as it lives, whichever way the load ends.
class WaitWindow {
 public:
  explicit WaitWindow(DocumentUi& ui) : m_ui(ui) { m_ui.ShowWaitWindow(); }
  ~WaitWindow() { Hide(); }
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;
  void Hide() {
    if (m_shown) m_ui.HideWaitWindow();
    m_shown = false;
  }

 private:
  DocumentUi& m_ui;
  bool m_shown = true;
};

}  // namespace

CRilvanDoc::CRilvanDoc(AppServices& services, DocumentUi& ui)
    : m_services(services), m_bearbeitungsstand(ui.Messages(), services.settings), m_ui(ui) {
  m_klicks.SetCapacity(2);
}

CRilvanDoc::~CRilvanDoc() {
  // A document without a run has nothing of its own in the store: a ".zi4" file beside a
  // file that did not load stays as it was.
  if (!m_runLoaded) return;
  DeleteContents();
  if (!m_reset) {
    SaveBearbeitungsstand();
  } else if (!m_bearbeitungsstand.IsReadOnly()) {
    // A store that could not be read is not ours to discard. A failed removal is ignored.
    m_bearbeitungsstand.RemoveFile();
  }
}

bool CRilvanDoc::OnOpenDocument(const QString& path) {
  DeleteContents();
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  RegularFile file;
  // Only a regular file is read: a folder or a device has no run to give.
  if (OpenRegularFile(file, fullPath, CMessFahrtDaten::kMaxDateiBytes) != RegularFileResult::Opened) {
    const QString cause = ReadRefusalText(file.Refusal());
    m_ui.Messages().Warning(QStringLiteral("Die folgende Datei konnte nicht geöffnet werden:\n") + fullPath +
                                (cause.isEmpty() ? QString() : QStringLiteral("\n\n") + cause),
                            kTitel);
    return false;
  }
  m_folder = file.Folder();
  if (!Serialize(file)) return false;
  m_runLoaded = true;
  return true;
}

bool CRilvanDoc::Serialize(QFile& file) {
  WaitWindow wait(m_ui);
  const QString path = file.fileName();
  m_bearbeitungsstand.Load(path + QStringLiteral(".zi4"), m_folder);
  // An empty file holds no run; no reader is asked.
  if (file.size() == 0) {
    wait.Hide();
    return RejectRunFile();
  }
  m_run.Serialize(file);
  if (!m_run.IsLoaded()) {
    wait.Hide();
    return RejectRunFile();
  }

  // The user learns that edits will not be kept before being asked to make any.
  m_bearbeitungsstand.WarnIfReadOnly(kTitel);
  const bool firstLoad = !m_bearbeitungsstand.IsLoaded();
  if (firstLoad) ApplyFirstLoadAdjustment();
  m_run.SetSpiegeln(m_bearbeitungsstand.GetSpiegeln());
  m_run.SetAnpassung(m_bearbeitungsstand.GetKilometrierungAngepasst());
  m_run.ApplyAnpassung();
  if (firstLoad) WarnIfIncomplete();
  ApplyDisplayedRange();
  ApplyAbschnitte();
  m_run.ShiftStations(m_bearbeitungsstand.GetDezimeterOffset());
  if (m_bearbeitungsstand.GetKopfdaten().isEmpty() && !m_run.GetKopfdaten().isEmpty()) {
    m_bearbeitungsstand.SetKopfdaten(m_run.GetKopfdaten());
  }
  RunTakesValueCorrection();

  LoadVergleichsfahrten();
  LoadSterntexte();
  LoadFreieTexte();
  LoadBereichstexte();
  LoadBereicheOhneErkennung();
  m_textlistenGeladen = true;

  m_path = path;
  m_fileName = FileNameOfPath(path);
  LoadUeberschreitungen();
  return true;
}

bool CRilvanDoc::RejectRunFile() {
  m_reset = true;
  if (!m_run.GetAblehnungsMeldung().isEmpty()) m_ui.Messages().Error(m_run.GetAblehnungsMeldung(), kTitel);
  m_ui.Messages().Warning(kUnerwartetesFormat, kTitel);
  return false;
}

void CRilvanDoc::ApplyFirstLoadAdjustment() {
  const DocumentUi::Vorabanpassung anpassung = m_ui.AskVorabanpassung(m_run.GetVon(), m_run.GetBis());
  if (anpassung.spiegeln) m_bearbeitungsstand.SetSpiegeln(true);
  if (!anpassung.kilometrierung.isEmpty())
    m_bearbeitungsstand.SetKilometrierungAngepasst(anpassung.kilometrierung);
}

void CRilvanDoc::WarnIfIncomplete() {
  if (!m_run.IsUnvollstaendig()) return;
  const long long von = m_run.GetVon();
  const long long bis = m_run.GetBis();
  m_ui.Messages().Warning(QStringLiteral("Achtung!\n\nDie Messreihe ist eventuell unvollständig bzw. wurde "
                                         "abgebrochen.\nEs stehen  ") +
                              FormatFixed(std::llabs(bis - von) / 10.0, 1) +
                              QStringLiteral(" m  Messwerte zur Verfügung, von Station  ") +
                              FormatFixed(von / 10.0, 1) + QStringLiteral("  bis  ") +
                              FormatFixed(bis / 10.0, 1) + u'.',
                          kTitel);
}

void CRilvanDoc::ApplyDisplayedRange() {
  int von = m_bearbeitungsstand.GetManuVon();
  int bis = m_bearbeitungsstand.GetManuBis();
  if (von == -1 && bis == -1) {
    von = m_run.GetVon();
    bis = m_run.GetBis();
    m_bearbeitungsstand.SetManuVonBis(von, bis);
  }
  // A stored high end one decimetre short of the run's is moved onto it: older versions
  // stored the last point's station, which left that point outside.
  if (von < bis) {
    if (bis == m_run.GetBis() - 1LL) m_bearbeitungsstand.SetManuVonBis(von, m_run.GetBis());
  } else if (von == m_run.GetVon() - 1LL) {
    m_bearbeitungsstand.SetManuVonBis(m_run.GetVon(), bis);
  }
  RunTakesDisplayedRange();
}

void CRilvanDoc::SetDisplayedRange(int von, int bis) {
  m_bearbeitungsstand.SetManuVonBis(von, bis);
  RunTakesDisplayedRange();
}

void CRilvanDoc::SetValueCorrection(int correction) {
  m_bearbeitungsstand.SetKalibrierwert(correction);
  RunTakesValueCorrection();
}

void CRilvanDoc::RunTakesDisplayedRange() {
  m_run.SetMessstellenVonBis(m_bearbeitungsstand.GetManuVon(), m_bearbeitungsstand.GetManuBis());
}

void CRilvanDoc::RunTakesValueCorrection() {
  m_run.SetMesswertkorrektur(m_bearbeitungsstand.GetKalibrierwert());
}

void CRilvanDoc::ApplyAbschnitte() {
  AbschnittListe list;
  const QString stored = m_bearbeitungsstand.GetAbschnitte();
  if (!stored.isEmpty()) {
    list.FromString(stored, m_bearbeitungsstand.GetManuVon(), m_bearbeitungsstand.GetManuBis());
    // A damaged list that yields no section is replaced as a missing one is; kept empty, it
    // would be saved empty and the next opening would build other sections than this one shows.
    if (list.GetCount() > 0) {
      list.ComputeSpeedStatsForStations(m_run);
      m_bearbeitungsstand.SetAbschnitte(list.ToString());
      return;
    }
  }
  const int grenzwert = m_run.GetGrenzwert();
  Abschnitt whole;
  BuildAutoAbschnitte(m_run, whole, list);
  for (Abschnitt& section : list.Sections()) {
    if (section.grenzwert < 1) section.grenzwert = grenzwert;
  }
  m_bearbeitungsstand.SetAbschnitte(list.ToString());
  m_bearbeitungsstand.SetStatGes(whole.mittlereGeschwindigkeit, whole.standardabweichung, whole.varK);
}

void CRilvanDoc::LoadUeberschreitungen() {
  m_ueberschreitungen = CUeberschreitungsListe();
  m_ueberschreitungen.SetAufsteigend(m_run.IsAscending());
  m_ueberschreitungen.LoadRecords(m_bearbeitungsstand.GetUeberschreitungsdaten1());
  m_ueberschreitungen.SetAbzugsParameter(m_bearbeitungsstand.GetUeberschreitungsdaten2(),
                                         m_services.settings.Waerung);
  m_ueberschreitungen.LoadBemerkungen(m_bearbeitungsstand.GetUeberschreitungsdaten4());
}

void CRilvanDoc::LoadVergleichsfahrten() {
  const QString anpassung = m_bearbeitungsstand.GetKilometrierungAngepasst();
  const bool spiegeln = m_bearbeitungsstand.GetSpiegeln();
  for (int row = 0; row < kVergleichsfahrten; ++row) {
    CMessFahrtDaten& run = m_vergleichsfahrten[row];
    // A row emptied in the dialog must not stay loaded with the file it had.
    run.Discard();
    run.SetSpiegeln(false);
    QString path;
    double offset = 0.0;
    bool mirror = false;
    m_bearbeitungsstand.GetVergleichsfahrtWerte(row, path, offset, mirror);
    run.SetVergleichsOffset(offset);
    // The path comes from a text file: only a regular file is read, never a folder,
    // a pipe or a device.
    RegularFile file;
    if (OpenRegularFile(file, path, CMessFahrtDaten::kMaxDateiBytes) != RegularFileResult::Opened) continue;
    run.SetFilePath(path, file.Folder());
    run.LoadFromFile(file);
    file.close();
    if (!run.IsLoaded()) {
      run.Clear();
      continue;
    }
    run.SetAnpassung(anpassung);
    if (mirror != spiegeln) run.ReverseDirection();
    run.SetSpiegeln(spiegeln);
    run.ApplyAnpassung();
    run.ResetRangeAndRebuild();
  }
}

void CRilvanDoc::LoadSterntexte() {
  m_sterntexte.clear();
  m_sterntexteOhnePunkt.clear();
  QHash<int, QList<qsizetype>> byStation;
  const std::span<const MESSUNG> points = m_run.GetDisplayed();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (!points[i].bemerkung) continue;
    TEXTDATEN entry;
    QString kommentar;
    m_run.GetStationUndAusgangsstation(i, entry.station, entry.ausgangsstation, kommentar);
    entry.text = kommentar.isEmpty() ? u'(' + FormatFixed(entry.station / 10.0, 1) + u')' : kommentar;
    byStation[entry.station].append(m_sterntexte.size());
    m_sterntexte.append(entry);
  }
  QSet<int> hiddenCommentStations;
  for (const MESSUNG& point : m_run.GetAllPoints()) {
    if (point.bemerkung && !byStation.contains(point.station)) hiddenCommentStations.insert(point.station);
  }
  QList<TEXTDATEN> storedPairs;
  QHash<int, int> pairsAtStation;
  ForEachEntry(m_bearbeitungsstand.GetSterntexte(), 2, [&](const auto& field) {
    TEXTDATEN stored;
    stored.station = intval(field(0));
    stored.text = TextMitGruppe(field(1), stored.gruppe);
    storedPairs.append(stored);
    ++pairsAtStation[stored.station];
  });
  // The list is written in its own order, so the k-th pair of a station belongs to the k-th
  // comment there; a single pair, as older files hold, serves every comment of its station.
  QHash<int, int> pairsTaken;
  for (const TEXTDATEN& stored : std::as_const(storedPairs)) {
    const auto found = byStation.constFind(stored.station);
    if (found == byStation.constEnd()) {
      // Kept for a comment point the displayed range leaves out; a station without one has no use for it.
      if (hiddenCommentStations.contains(stored.station)) m_sterntexteOhnePunkt.append(stored);
      continue;
    }
    QList<qsizetype> targets = *found;
    if (pairsAtStation.value(stored.station) > 1) {
      const int k = pairsTaken[stored.station]++;
      targets = k < found->size() ? QList<qsizetype>{found->at(k)} : QList<qsizetype>();
    }
    for (const qsizetype i : std::as_const(targets)) {
      m_sterntexte[i].text = stored.text;
      m_sterntexte[i].gruppe = stored.gruppe;
    }
  }
}

void CRilvanDoc::LoadFreieTexte() {
  m_freieTexte.clear();
  ForEachEntry(m_bearbeitungsstand.GetFreietexte(), 2, [&](const auto& field) {
    TEXTDATEN entry;
    entry.station = intval(field(0));
    entry.text = TextMitGruppe(field(1), entry.gruppe);
    m_freieTexte.append(entry);
  });
}

void CRilvanDoc::LoadBereichstexte() {
  m_bereichstexte.clear();
  ForEachEntry(m_bearbeitungsstand.GetBereichstexte(), 3, [&](const auto& field) {
    BEREICHSTEXTDATEN entry;
    entry.von = intval(field(0));
    entry.bis = intval(field(1));
    entry.text = TextMitGruppe(field(2), entry.gruppe);
    m_bereichstexte.append(entry);
  });
}

void CRilvanDoc::LoadBereicheOhneErkennung() {
  m_bereicheOhneErkennung.clear();
  ForEachEntry(m_bearbeitungsstand.GetBereichOhneErkennungDaten(), 3, [&](const auto& field) {
    BEREICH_OHNE_ERKENNUNG_DATEN entry;
    entry.von = intval(field(0));
    entry.bis = intval(field(1));
    entry.bemerkung = UnescapeText(field(2));
    m_bereicheOhneErkennung.append(entry);
  });
}

QString CRilvanDoc::FormatSterntexte() const {
  QString text = FormatTextdaten(m_sterntexte);
  for (const TEXTDATEN& entry : m_sterntexteOhnePunkt) AppendTextdaten(text, entry);
  return text;
}

void CRilvanDoc::DeleteContents() {
  if (m_textlistenGeladen) {
    m_bearbeitungsstand.SetSterntexte(FormatSterntexte());
    m_bearbeitungsstand.SetFreietexte(FormatTextdaten(m_freieTexte));
    m_bearbeitungsstand.SetBereichstexte(FormatBereichstexte(m_bereichstexte));
    m_bearbeitungsstand.SetBereichOhneErkennungDaten(FormatBereicheOhneErkennung(m_bereicheOhneErkennung));
    m_textlistenGeladen = false;
  }
  m_sterntexte.clear();
  m_sterntexteOhnePunkt.clear();
  m_freieTexte.clear();
  m_bereichstexte.clear();
}

bool CRilvanDoc::SaveBearbeitungsstand() {
  // Without a run there is no path and nothing of the user's to keep.
  if (!m_runLoaded) return false;
  m_bearbeitungsstand.SetUeberschreitungsdaten1(m_ueberschreitungen.SaveRecords());
  m_bearbeitungsstand.SetUeberschreitungsdaten2(m_ueberschreitungen.GetAbzugsParameter());
  m_bearbeitungsstand.SetUeberschreitungsdaten4(m_ueberschreitungen.SaveBemerkungen());
  return m_bearbeitungsstand.Save();
}

void CRilvanDoc::SetAbschnitte(const QString& text) {
  m_bearbeitungsstand.SetAbschnitte(text);
  AbschnittListe list;
  list.FromString(text, m_bearbeitungsstand.GetManuVon(), m_bearbeitungsstand.GetManuBis());
  Abschnitt record;
  ComputeSpeedStatsAll(m_run, record, &list);
  m_bearbeitungsstand.SetStatGes(record.mittlereGeschwindigkeit, record.standardabweichung, record.varK);
}

void CRilvanDoc::SetFahrtEinstellungen(const EINSTELLUNGEN& einstellungen) {
  EINSTELLUNGEN& fahrt = m_bearbeitungsstand.GetEinstellungen();
  // Only a change: a run whose currency the user leaves alone keeps the one its deductions have.
  if (einstellungen.Waerung != fahrt.Waerung) m_ueberschreitungen.SetWaehrungseinheit(einstellungen.Waerung);
  fahrt = einstellungen;
  m_bearbeitungsstand.StoreSettings();
}

void CRilvanDoc::OnUeberschriftenBearbeiten() {
  std::array<QString, 3> zeilen = {m_bearbeitungsstand.GetUeberschriftZeile1(),
                                   m_bearbeitungsstand.GetUeberschriftZeile2(),
                                   m_bearbeitungsstand.GetUeberschriftZeile3()};
  if (!m_ui.EditUeberschriften(zeilen)) return;
  m_bearbeitungsstand.SetUeberschriftZeile1(zeilen[0]);
  m_bearbeitungsstand.SetUeberschriftZeile2(zeilen[1]);
  m_bearbeitungsstand.SetUeberschriftZeile3(zeilen[2]);
  SaveBearbeitungsstand();
}

bool CRilvanDoc::AskReset() {
  const QString text = QStringLiteral(
      "ACHTUNG!\n\nAlle Bearbeitungen seit dem erstmaligen Laden der Messfahrtdatei werden verworfen und die "
      "Datei wird geschlossen. Beim nächsten Öffnen der Messfahrtdatei wird diese also so "
      "behandelt, "
      "als würde sie erstmalig geöffnet.\n\nWollen Sie wirklich alle Bearbeitungen verwerfen?");
  if (m_ui.Messages().Show(text, kTitel, UserMessages::Icon::Exclamation,
                           UserMessages::Buttons::YesNoCancel) != UserMessages::Answer::Yes) {
    return false;
  }
  m_reset = true;
  return true;
}

void CRilvanDoc::AddView(DocumentView& view) {
  if (!m_views.contains(&view)) m_views.append(&view);
}

void CRilvanDoc::RemoveView(DocumentView& view) {
  m_views.removeAll(&view);
}

void CRilvanDoc::UpdateAllViews() {
  for (DocumentView* view : m_views) view->OnUpdate();
}

int ParseTextGruppe(QString& text) {
  const qsizetype open = text.indexOf(u'<');
  if (open < 0) return 0;
  const int gruppe = intval(text.mid(open + 1));
  text.truncate(open);
  return gruppe;
}
