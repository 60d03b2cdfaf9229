// What the user is told of a save in place that did not end: at the next start, and where the
// old content could not be put back at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/UserMessages.h"
#include "platform/SaveFile.h"

TEST(FileErrorTexts, AnInterruptedSaveIsToldWithTheFileAndWhereItsOldContentLies) {
  struct Case {
    InterruptedSave save;
    QString text;
  };
  const Case cases[] = {
      {{"/daten/f.zi4", "", 0},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen. Die Datei hat wieder ihren alten Inhalt."},
      {{"/daten/f.zi4", "/s/Rilvan4/rollback/fe00-1", ENOSPC},
       "Das Speichern der Datei\n/daten/f.zi4\nwurde unterbrochen, und ihr alter Inhalt ließ sich nicht "
       "zurückschreiben. Auf dem Datenträger ist kein Platz mehr frei. Der alte Inhalt der Datei liegt in "
       "der "
       "Datei\n/s/Rilvan4/rollback/fe00-1\nund wird beim nächsten Start des Programms zurückgeschrieben."},
      {{"", "/s/Rilvan4/rollback/fe00-1", EIO},
       "Die Sicherungskopie\n/s/Rilvan4/rollback/fe00-1\nist nicht vollständig und wurde nicht "
       "zurückgeschrieben."},
  };
  for (const Case& c : cases) EXPECT_EQ(InterruptedSaveText(c.save), c.text);
}

// A file written in place that may not grow back to its old size once its write has failed:
// the cause of the failure says where the old content lies until the next start puts it back.
TEST(FileErrorTexts, AFailedSaveWhoseOldContentCannotBePutBackSaysWhereItLies) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  ASSERT_TRUE(SetMode(dir.path(), 0755));
  const QString folder = dir.filePath("Rilvan4");
  const QString path = folder + "/recent.txt";
  ASSERT_TRUE(PlantFile(path, QByteArray(5000, 'x'), nobody->uid, nobody->gid, 0644));
  ASSERT_TRUE(MakeFolder(folder, 0555, nobody->uid, nobody->gid));
  const int result = RunAs(*nobody, [&] {
    {
      SaveFile file(path);
      if (!file.Open()) return 1;
      const FileSizeLimit full(1000);
      if (file.Write(QByteArray(3000, 'n'))) return 2;
    }
    const QString kept = SaveFile::RollbackCopyKept(path);
    if (kept.isEmpty() || !kept.startsWith(RollbackFolder())) return 3;
    const QString told =
        "Die Datei ist zu groß für das Dateisystem. Der alte Inhalt der Datei liegt in der Datei\n" + kept +
        "\nund wird beim nächsten Start des Programms zurückgeschrieben.";
    return FileErrorCause(EFBIG, path) == told ? 0 : 4;
  });
  EXPECT_EQ(result, 0);
}

// A file to be written in place whose old content finds no room in the state folder: the cause
// is the full disk, and where the old content was to be kept, not a refusal.
TEST(FileErrorTexts, AFullStateFolderIsToldAsAFullDiskWhereTheOldContentWasToBeKept) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("klein"), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  ASSERT_TRUE(SetMode(dir.path(), 0755));
  const QString folder = dir.filePath("Rilvan4");
  const QString path = folder + "/recent.txt";
  ASSERT_TRUE(PlantFile(path, QByteArray(200 * 1024, 'x'), nobody->uid, nobody->gid, 0644));
  ASSERT_TRUE(MakeFolder(folder, 0555, nobody->uid, nobody->gid));
  const QByteArray state = QFile::encodeName(dir.filePath("klein/state"));
  ASSERT_TRUE(MakeFolder(QFile::decodeName(state), 0700, nobody->uid, nobody->gid));
  ASSERT_TRUE(disk.LeaveFree(0));
  const int result = RunAs(*nobody, [&] {
    ::setenv("XDG_STATE_HOME", state.constData(), 1);
    long error = 0;
    if (SaveBytes(path, "neu", error)) return 1;
    const QString told =
        "Auf dem Datenträger ist kein Platz mehr frei. Der alte Inhalt der Datei ließ sich "
        "nicht im Ordner\n" +
        RollbackFolder() + "\nsichern; ohne diese Sicherung wird sie nicht an ihrem Platz überschrieben.";
    return FileErrorCause(error, path) == told ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
}
