#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "app/DateiVersion.h"
#include "app/Einstellungen.h"
#include "app/FahrbahnTabelle.h"
#include "app/KeyMap.h"
#include "app/Zi4Key.h"
#include "platform/PathWalk.h"
#include "run/AbschnittsDaten.h"
#include "run/Massstab.h"

class UserMessages;

// Everything the user did with one run, kept beside the run file in "<run file>.zi4":
// a key=value map plus the few values decoded from it (settings block, evaluation
// variant, length scale, road surface). The run file itself is never written.
class CBearbeitungsstand {
 public:
  static constexpr int kFahrbahnNamen = kFahrbahnen;

  // The version goes into the file as the program that created and last saved it; the
  // global settings are the ones a run opened for the first time starts with.
  CBearbeitungsstand(UserMessages& messages, const EINSTELLUNGEN& globalSettings,
                     const CDateiVersion& programVersion = CDateiVersion::Running());

  // Life cycle. Where a folder is held, the file is the path's last name in it, read and written
  // there whatever the path leads to meanwhile.
  bool Load(const QString& path, const HeldFolder& folder = {});
  // Whether the file was opened. A missing file starts a fresh state from the global
  // settings; so does one that exists but cannot be read, or one whose name is too long to
  // exist, which also make the store read-only.
  bool ReadFile();
  // False when nothing was written: the store is read-only, or the write failed
  // ("Fehler 7722"; the old file stays as it was).
  bool Save();
  bool WriteFile();
  // The same two without a file: the bytes of a ".zi4" file taken as ReadFile takes the
  // file's, and the bytes Save would write, the map then being the one saved.
  void ReadFromBytes(const QByteArray& bytes);
  QByteArray SaveToBytes();
  bool IsLoaded() const { return m_fileExisted; }
  // The file exists but could not be read: its edits are not ours to overwrite. Or no file
  // can have its name, longer than the folder allows: nothing can be kept.
  bool IsReadOnly() const { return m_readOnly; }
  bool IsNameTooLong() const { return m_nameTooLong; }
  // Tells the user, once the run is open, that its edits will not be saved, and why.
  void WarnIfReadOnly(const QString& caption) const;
  static QString ReadOnlyWarningText(const QString& path, SaveRefusal refusal = SaveRefusal::None);
  static QString NameTooLongWarningText(const QString& path);
  const QString& GetPath() const { return m_path; }
  // The folder held for the file; none where its path is walked whole.
  const HeldFolder& GetFolder() const { return m_folder; }
  // Why the file was not read: another user's link in its place or on the way to it.
  SaveRefusal GetRefusal() const { return m_refusal; }
  // Removes the file, where it was not refused; a failed removal is no error.
  void RemoveFile() const;

  // Generic access: the value of a key, its default when the key is absent.
  QString GetValue(Zi4Key key) const;
  const CMapString2String& GetMap() const { return m_map; }

  QString GetUeberschriftZeile1() const;
  QString GetUeberschriftZeile2() const;
  QString GetUeberschriftZeile3() const;
  void SetUeberschriftZeile1(const QString& text);
  void SetUeberschriftZeile2(const QString& text);
  void SetUeberschriftZeile3(const QString& text);
  QString GetSterntexte() const;
  void SetSterntexte(const QString& text);
  QString GetFreietexte() const;
  void SetFreietexte(const QString& text);
  QString GetBereichstexte() const;
  void SetBereichstexte(const QString& text);
  QString GetBereichOhneErkennungDaten() const;
  void SetBereichOhneErkennungDaten(const QString& text);
  QString GetAbschnitte() const;
  void SetAbschnitte(const QString& text);
  QString GetKopfdaten() const;
  void SetKopfdaten(const QString& text);
  QString GetKopfFussdaten() const;
  void SetKopfFussdaten(const QString& text);
  QString GetUeberschreitungsdaten1() const;
  void SetUeberschreitungsdaten1(const QString& text);
  QString GetUeberschreitungsdaten2() const;
  void SetUeberschreitungsdaten2(const QString& text);
  QString GetUeberschreitungsdaten4() const;
  void SetUeberschreitungsdaten4(const QString& text);
  QString GetKilometrierungAngepasst() const;
  void SetKilometrierungAngepasst(const QString& text);
  bool GetSpiegeln() const;
  void SetSpiegeln(bool spiegeln);
  int GetKalibrierwert() const;
  void SetKalibrierwert(int value);
  int GetDezimeterOffset() const;

  // The displayed station range in run direction; -1;-1 until one is set.
  int GetManuVon() const;
  int GetManuBis() const;
  void SetManuVonBis(int von, int bis);

  // "mean speed|standard deviation|VarK" of the whole run; "-||-" when none is stored.
  QString GetStatGes() const;
  // The mean speed, its standard deviation and VarK of the whole run, as "%s|%s|%s".
  void SetStatGes(const QString& mittel, const QString& standardabweichung, const QString& varK);

  // Comparison runs, rows 0 to 3; the offset is in metres.
  void GetVergleichsfahrt(int row, QString& path, QString& offset, bool& mirror) const;
  void GetVergleichsfahrtWerte(int row, QString& path, double& offset, bool& mirror) const;
  void SetVergleichsfahrt(int row, const QString& path, const QString& offset, bool mirror);

  // One of 100, 200, 400, 1000, 2000, 5000; anything else is taken as 400.
  int GetMassstabDerLaenge() const { return m_massstab; }
  void SetMassstabDerLaenge(int massstab);

  int GetFahrbahnIndex() const { return m_fahrbahnIndex; }
  void SetFahrbahn(int index);
  QString GetFahrbahnName() const;
  static QString FahrbahnName(int index);
  static int FindFahrbahnIndex(const QString& name);

  // Evaluation variant 0 to 6 and the trough limit text (mm).
  void SetTpEbene2017(int variant, const QString& limitText);
  int GetTpEbene2017() const { return m_variante; }
  QString GetTpEbene2017Max() const { return m_varianteMax; }
  double GetTpEbene2017MaxValue() const;
  bool IsTpEben2007() const;
  bool IsTpEben2017() const;
  bool IsMm4mMode() const;
  bool IsMerge1mMode() const;
  bool IsMerge2mMode() const;
  bool IsMuldenMode() const;
  bool IsRvs() const;

  // The run's display and print settings.
  EINSTELLUNGEN& GetEinstellungen() { return m_einstellungen; }
  const EINSTELLUNGEN& GetEinstellungen() const { return m_einstellungen; }
  void StoreSettings();
  bool GetNegWerteNull() const { return m_einstellungen.CheckNegativ != 0; }
  QString GetAnlagennummerAuswertungsseiten() const { return m_einstellungen.NrAusWertung; }
  QString GetAnlagennummerDiagrammseiten() const { return m_einstellungen.NrDiagramme; }

  // A check number over the headings and the comments, written with every save.
  QString GetKennung() const;

  // Numeric sections from ABSCHNITTE and MANUVONBIS. The queries rebuild the records
  // only after one of the two keys changed.
  void ParseAbschnitte(bool zeroLimit);
  bool GetAbschnittAt(int station, int& index, int& breite, int& grenzwert, double& k, double& preis,
                      bool& auswerten) const;
  // 1-based number and lane width of the section of a station; 1 and 0 without sections.
  void FindAbschnitt(int station, int& nummer, int& breite) const;
  int GetAbschnittCount() const;
  // An empty record for an index outside the list.
  ABSCHNITT GetAbschnitt(int i) const;
  bool HasMarkierterAbschnitt() const;
  // Limit bands ("g"), 2-m grids ("r") and section boundaries ("w") between two stations.
  QString GetAbschnittZeichenliste(int a, int b) const;

 private:
  void SetText(Zi4Key key, const QString& text);
  void Put(Zi4Key key, const QString& value);
  void Remove(Zi4Key key);
  void ResetForReading();
  void TakeBytes(const QByteArray& bytes);
  QByteArray ComposeBytes(CMapString2String& map) const;
  void StartFresh();
  void DecodeFromMap();
  QString ComposeFile(CMapString2String& map) const;
  QString VersionText() const;
  void EnsureAbschnitte() const;
  void BuildAbschnitte(bool zeroLimit) const;

  UserMessages& m_messages;
  const EINSTELLUNGEN& m_globalSettings;
  CDateiVersion m_programVersion;

  EINSTELLUNGEN m_einstellungen;
  int m_variante = 1;
  QString m_varianteMax;
  int m_massstab = kDefaultMassstab;
  int m_fahrbahnIndex = 0;
  bool m_fileExisted = false;
  bool m_readOnly = false;
  bool m_nameTooLong = false;
  QString m_path;
  HeldFolder m_folder;
  SaveRefusal m_refusal = SaveRefusal::None;
  CMapString2String m_map;

  // Rebuilt from the map only when ABSCHNITTE or MANUVONBIS changed since the last build.
  mutable std::vector<ABSCHNITT> m_abschnitte;
  mutable AbschnittNummern m_abschnittNummern{m_abschnitte};
  mutable bool m_abschnitteValid = false;
  mutable bool m_abschnitteZeroLimit = true;
};
