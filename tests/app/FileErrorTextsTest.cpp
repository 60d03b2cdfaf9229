// What the user is told of a save in place that did not end: at the next start, and where the
// old content could not be put back at once; and of files that are not read as another user's.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "MadeUpAnswers.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/UserMessages.h"
#include "platform/SaveFile.h"

// InterruptedSaveText builds one message from the file path, the path of the copy of the old
// content, an error number and an outcome. Every text starts with the file path between line
// breaks. kNotWhole has an empty file path and speaks only of the incomplete copy.
TEST(FileErrorTexts, AnInterruptedSaveIsToldWithTheFileAndWhereItsOldContentLies) {
  using Outcome = InterruptedSave::Outcome;
  // One interrupted save and the exact message it must give.
  struct Case {
    InterruptedSave save;
    QString text;
  };
  // The closing sentence for outcomes whose copy stays on disk: it names the copy and says that it
  // may be deleted.
  const QString kept =
      " Ihr alter Inhalt liegt in der Datei\n/s/Rilvan4/rollback/alt-k3x9qa-f.zi4\nWird er nicht mehr "
      "gebraucht, kann diese Datei gelöscht werden.";
  // kPutBack has no copy path and no closing sentence. kNotPutBack appears twice, and only the
  // error number (ENOENT or EXDEV) chooses the reason sentence. kTriedAgain with ENOSPC replaces
  // the closing sentence with the promise to write back at the next start.
  const Case cases[] = {
      {{"/daten/f.zi4", "", 0, Outcome::kPutBack},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen. Die Datei hat wieder ihren alten Inhalt."},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/alt-k3x9qa-f.zi4", 0, Outcome::kChanged},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen. Seither wurde die Datei geändert oder "
       "durch "
       "eine andere ersetzt; sie bleibt, wie sie ist." +
           kept},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/alt-k3x9qa-f.zi4", 0, Outcome::kRemoved},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen. Seither wurde die Datei gelöscht." + kept},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/alt-k3x9qa-f.zi4", EACCES, Outcome::kFileRefuses},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen, und ihr alter Inhalt ließ sich nicht "
       "zurückschreiben. In die Datei darf nicht geschrieben werden." +
           kept},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/alt-k3x9qa-f.zi4", ENOENT, Outcome::kNotPutBack},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen, und ihr alter Inhalt ließ sich nicht "
       "zurückschreiben. Der Ordner der Datei ist nicht vorhanden." +
           kept},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/alt-k3x9qa-f.zi4", EXDEV, Outcome::kNotPutBack},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen, und ihr alter Inhalt ließ sich nicht "
       "zurückschreiben. Der Ordner der Datei liegt nicht mehr auf dem Datenträger, auf dem sie gespeichert "
       "wurde; vielleicht ist ihr Datenträger nicht eingehängt." +
           kept},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/fe00-1", ENOSPC, Outcome::kTriedAgain},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen, und ihr alter Inhalt ließ sich nicht "
       "zurückschreiben. Auf dem Datenträger ist kein Platz mehr frei. Der alte Inhalt der Datei liegt in "
       "der Datei\n/s/Rilvan4/rollback/fe00-1\nund wird beim nächsten Start des Programms "
       "zurückgeschrieben."},
      {{"", "/s/Rilvan4/rollback/alt-k3x9qa-fe00-1.2", EIO, Outcome::kNotWhole},
       "Die Sicherungskopie\n/s/Rilvan4/rollback/alt-k3x9qa-fe00-1.2\nist nicht vollständig und wurde nicht "
       "zurückgeschrieben. Wird sie nicht mehr gebraucht, kann sie gelöscht werden."},
  };
  // Whole texts are compared, so any change in wording or line breaks fails here.
  for (const Case& c : cases) EXPECT_EQ(InterruptedSaveText(c.save), c.text);
}

// A file written in place whose disk fails its write and the put-back after it: the cause of the
// failure says where the old content lies until the next start puts it back.
TEST(FileErrorTexts, AFailedSaveWhoseOldContentCannotBePutBackSaysWhereItLies) {
  // Without an unprivileged user the folder modes below would not restrict the save, so the test
  // is skipped.
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  // Mode 0755 lets nobody pass through the temporary folder into its subfolder.
  ASSERT_TRUE(SetMode(dir.path(), 0755));
  const QString folder = dir.filePath("Rilvan4");
  const QString path = folder + "/recent.txt";
  // The 5000-byte file is planted first, and its folder is then made 0555 with nobody as owner, so
  // nobody cannot create new entries beside the file.
  ASSERT_TRUE(PlantFile(path, QByteArray(5000, 'x'), nobody->uid, nobody->gid, 0644));
  ASSERT_TRUE(MakeFolder(folder, 0555, nobody->uid, nobody->gid));
  // The canonical path, as bytes, lets the made-up answer match the pwrite64 calls on this file.
  const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
  // Each failing step returns its own number, so a non-zero result shows which step went wrong.
  const int result = RunAs(*nobody, [&] {
    {
      // The inner scope destroys the SaveFile before RollbackCopyKept is asked, so whatever the
      // destructor does has finished by then.
      SaveFile save(path);
      // The file is opened before the made-up answers are taken, so opening is not affected by
      // them.
      if (!save.Open()) return 1;
      if (!TakeMadeUpAnswers({Failing(__NR_pwrite64, 2, EIO, file)})) return kNoMadeUpAnswers;
      // The 3000-byte write must fail; a success returns 2.
      if (save.Write(QByteArray(3000, 'n'))) return 2;
    }
    const QString kept = SaveFile::RollbackCopyKept(path);
    // The kept copy must exist and lie inside RollbackFolder.
    if (kept.isEmpty() || !kept.startsWith(RollbackFolder())) return 3;
    // The expected text names the kept copy and makes the write-back at the next start depend on
    // the file staying unchanged.
    const QString told =
        "Beim Schreiben auf den Datenträger ist ein Fehler aufgetreten. Der alte Inhalt der Datei liegt in "
        "der "
        "Datei\n" +
        kept +
        "\nund wird beim nächsten Start des Programms zurückgeschrieben, wenn die Datei bis dahin "
        "unverändert "
        "bleibt.";
    // The cause depends on the path as well as on EIO, because it names the copy kept for that
    // file.
    return FileErrorCause(EIO, path) == told ? 0 : 4;
  });
  if (result == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot make up the answers of its calls";
  EXPECT_EQ(result, 0);
}

// A file to be written in place whose old content finds no room in the state folder: the cause
// is the full disk, and where the old content was to be kept, not a refusal.
TEST(FileErrorTexts, AFullStateFolderIsToldAsAFullDiskWhereTheOldContentWasToBeKept) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  // A 1 MiB file system is mounted at "klein"; the test is skipped where none can be made.
  SmallFileSystem disk(dir.filePath("klein"), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  ASSERT_TRUE(SetMode(dir.path(), 0755));
  const QString folder = dir.filePath("Rilvan4");
  const QString path = folder + "/recent.txt";
  // The 200 KiB file lies outside the small disk. Its old content is what must be copied into the
  // state folder on that disk.
  ASSERT_TRUE(PlantFile(path, QByteArray(200 * 1024, 'x'), nobody->uid, nobody->gid, 0644));
  ASSERT_TRUE(MakeFolder(folder, 0555, nobody->uid, nobody->gid));
  const QByteArray state = QFile::encodeName(dir.filePath("klein/state"));
  ASSERT_TRUE(MakeFolder(QFile::decodeName(state), 0700, nobody->uid, nobody->gid));
  // Leaving 0 bytes free means no copy of the old content fits in the state folder.
  ASSERT_TRUE(disk.LeaveFree(0));
  const int result = RunAs(*nobody, [&] {
    ::setenv("XDG_STATE_HOME", state.constData(), 1);
    long error = 0;
    // The save must fail; SaveBytes reports its error number in `error`.
    if (SaveBytes(path, "neu", error)) return 1;
    const QString told =
        "Auf dem Datenträger ist kein Platz mehr frei. Der alte Inhalt der Datei ließ sich "
        "nicht im Ordner\n" +
        RollbackFolder() + "\nsichern; ohne diese Sicherung wird sie nicht an ihrem Platz überschrieben.";
    // The error from SaveBytes must map to the full-disk text, not to a text about a refusal.
    return FileErrorCause(error, path) == told ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
}

// A file refused as another user's is told with its path and why, and what follows for the user:
// the value history, the letterhead (one message for both its files) and the editing state that
// the editor does not get.
TEST(FileErrorTexts, FilesRefusedAsAnotherUsersAreToldWithWhyAndWhatFollows) {
  // The three reason sentences for SaveRefusal::OtherUsersFile, OtherUsersLink and LinkOnTheWay.
  const QString otherUsersFile =
      "Die Datei gehört einem anderen Benutzer und liegt in einem Ordner, in den alle schreiben dürfen; sie "
      "wird nicht gelesen.";
  const QString otherUsersLink =
      "Die Datei ist ein Verweis eines anderen Benutzers in einem Ordner, in den alle schreiben dürfen; ihm "
      "wird nicht gefolgt.";
  const QString linkOnTheWay =
      "Der Weg zur Datei führt über einen Verweis eines anderen Benutzers in einem Ordner, in den alle "
      "schreiben dürfen; ihm wird nicht gefolgt.";
  struct Case {
    const char* what;
    QString told;
    QString text;
  };
  // Each text has a heading with the path, then the reason after a blank line. The letterhead with
  // two files uses the plural heading, gives each file its own reason and ends with a single
  // closing sentence. The editor text has no closing sentence.
  const Case cases[] = {
      {"the value history", UnreadHistoryText("/d/Rilvan4/recent.txt", SaveRefusal::OtherUsersFile),
       "Die folgende Datei wird nicht gelesen:\n/d/Rilvan4/recent.txt\n\n" + otherUsersFile +
           "\n\nZuletzt eingegebene Werte werden nicht vorgeschlagen und nicht gespeichert."},
      {"one file of the letterhead",
       UnreadLetterheadText({{"/d/Rilvan4/logo.bmp", SaveRefusal::OtherUsersLink}}),
       "Die folgende Datei wird nicht gelesen:\n/d/Rilvan4/logo.bmp\n\n" + otherUsersLink +
           "\n\nDer Briefkopf wird ohne sie gedruckt."},
      {"both files of the letterhead",
       UnreadLetterheadText({{"/d/Rilvan4/briefkopf.txt", SaveRefusal::OtherUsersFile},
                             {"/d/Rilvan4/logo.bmp", SaveRefusal::LinkOnTheWay}}),
       "Die folgenden Dateien werden nicht gelesen:\n/d/Rilvan4/briefkopf.txt\n\n" + otherUsersFile +
           "\n\n/d/Rilvan4/logo.bmp\n\n" + linkOnTheWay + "\n\nDer Briefkopf wird ohne sie gedruckt."},
      {"the editing state", NotOpenedInEditorText("/tmp/fahrt.exp.zi4", SaveRefusal::LinkOnTheWay),
       "Die folgende Datei wird nicht im Editor geöffnet:\n/tmp/fahrt.exp.zi4\n\n" + linkOnTheWay},
  };
  // `what` is printed with a failure, so it shows which case did not match.
  for (const Case& c : cases) EXPECT_EQ(c.told, c.text) << c.what;
}
