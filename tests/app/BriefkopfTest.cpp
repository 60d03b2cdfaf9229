/*
 * Tests reading of the letterhead. ReadBriefkopf splits a file of single-byte text into lines, and
 * LoadBriefkopf fills the services' lines and logo from briefkopf.txt and logo.bmp in a folder,
 * leaving a part empty when its file is missing or unreadable. The ownership cases plant files and
 * links with chosen owners in a sticky folder that all may write to. They then run the loader as
 * nobody through RunAs, so the child reports its verdict through its exit status. The last test
 * starts the whole program through setpriv to print from the command line and reads its error
 * output. Both of these skip unless the tests run as the superuser.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>

#include "HeadlessPrint.h"
#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/AppServices.h"
#include "app/Briefkopf.h"
#include "app/UserMessages.h"

namespace {

// A small picture as a Windows BMP file.
QByteArray SmallBmp() {
  // Six by two pixels, so the loaded logo's size can be checked against known numbers.
  QImage image(6, 2, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoded into memory, so tests can write the whole picture or a cut piece of it.
  image.save(&buffer, "BMP");
  return bytes;
}

class BriefkopfTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
};

}  // namespace

TEST_F(BriefkopfTest, LinesAreReadInWindows1252WithoutTheEmptyEnd) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList lines;
  };
  const QString buero = QStringLiteral("Ingenieurbüro Müller");
  const QString strasse = QStringLiteral("Hauptstraße 1");
  // Each of CR LF, LF and CR ends a line. Empty lines and a line of spaces at the end are dropped,
  // while an empty line between text lines is kept. The byte strings hold buero and strasse in a
  // single-byte encoding.
  const Case cases[] = {
      {"CR LF",
       "Ingenieurb\xfcro M\xfcller\r\nHauptstra\xdf"
       "e 1\r\n\r\n  \r\n",
       {buero, strasse}},
      {"LF, an empty line inside",
       "Ingenieurb\xfcro M\xfcller\n\nHauptstra\xdf"
       "e 1",
       {buero, "", strasse}},
      {"CR",
       "Ingenieurb\xfcro M\xfcller\rHauptstra\xdf"
       "e 1\r",
       {buero, strasse}},
      {"only empty lines", "\r\n\r\n", {}},
  };
  // One path is used for all cases, and each case overwrites the file.
  const QString path = dir.filePath(kBriefkopfDatei);
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadBriefkopf(path), c.lines) << c.what;
  }
  // A missing file reads as no lines.
  EXPECT_TRUE(ReadBriefkopf(dir.filePath("fehlt.txt")).isEmpty());
}

TEST_F(BriefkopfTest, LoadFillsLinesAndLogoFromTheFolder) {
  WriteBytes(dir.filePath("briefkopf.txt"), "Stadtbauamt\r\nTiefbau\r\n");
  WriteBytes(dir.filePath("logo.bmp"), SmallBmp());
  // The results land in the services' briefkopf and logo fields.
  LoadBriefkopf(dir.path(), services);
  EXPECT_EQ(services.briefkopf, QStringList({"Stadtbauamt", "Tiefbau"}));
  ASSERT_TRUE(services.logo.IsValid());
  EXPECT_EQ(services.logo.GetWidth(), 6);
  EXPECT_EQ(services.logo.GetHeight(), 2);
}

TEST_F(BriefkopfTest, MissingOrBrokenFilesLeaveTheirPartEmpty) {
  LoadBriefkopf(dir.path(), services);
  EXPECT_TRUE(services.briefkopf.isEmpty());
  EXPECT_FALSE(services.logo.IsValid());

  WriteBytes(dir.filePath("briefkopf.txt"), "Stadtbauamt\r\n");
  // Only the first 40 bytes of the picture are written, so the file cannot be decoded.
  WriteBytes(dir.filePath("logo.bmp"), SmallBmp().left(40));
  LoadBriefkopf(dir.path(), services);
  EXPECT_EQ(services.briefkopf, QStringList({"Stadtbauamt"}));
  EXPECT_FALSE(services.logo.IsValid()) << "a cut picture is no logo";
}

// The letterhead lies beside the value history and is held to its rule: in a folder that is sticky
// and writable by all, another user's file or link is not the user's letterhead and is not read,
// and what was refused is told once, in one message; the user's own files and the folder owner's
// are read. Run as an unprivileged user, as the rule is about whose files they are.
TEST_F(BriefkopfTest, AnotherUsersLetterheadInASharedFolderIsRefusedAndToldOnce) {
  // Empty unless the tests run as the superuser and the system has a user named nobody.
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  const QByteArray lines = "Ingenieurb\xfcro Fremd\r\n";
  const QByteArray picture = SmallBmp();
  // Neither the test user nor nobody, with a group of the same number.
  const UnprivilegedUser stranger{kStrangerUid, kStrangerUid};
  // Places the letterhead's two files in the folder; false when they cannot be made so.
  using Place = std::function<bool(const QString& folder, const QString& own)>;
  // The user's own files elsewhere, which another user's links lead to.
  const auto ownFiles = [&](const QString& own) {
    // The user's own files in a separate folder, owned by nobody, for the link cases to point at.
    return PlantFile(own + "/briefkopf.txt", lines, nobody->uid, nobody->gid, 0644) &&
           PlantFile(own + "/logo.bmp", picture, nobody->uid, nobody->gid, 0644);
  };
  // The inner lambda captures owner by value because it is returned and outlives the call that
  // received owner. lines and picture are captured by reference and live as long as the test.
  const auto filesOf = [&](const UnprivilegedUser& owner) {
    return [&, owner](const QString& folder, const QString&) {
      return PlantFile(folder + "/briefkopf.txt", lines, owner.uid, owner.gid, 0644) &&
             PlantFile(folder + "/logo.bmp", picture, owner.uid, owner.gid, 0644);
    };
  };
  struct Case {
    const char* what;
    uid_t folderOwner;
    Place place;
    bool linesRead;
    bool logoRead;
    QList<UnreadFile> told;  // with the folder's path in front of each name
  };
  // A folder owner of 0 makes the shared folder the superuser's. In the last case the stranger
  // owns the folder, so the stranger's files are the folder owner's and are read.
  const Case cases[] = {
      {"another user's files",
       0,
       filesOf(stranger),
       false,
       false,
       {{"briefkopf.txt", SaveRefusal::OtherUsersFile}, {"logo.bmp", SaveRefusal::OtherUsersFile}}},
      {"another user's links to the user's own files",
       0,
       [&](const QString& folder, const QString& own) {
         return ownFiles(own) && PlantLink(own + "/briefkopf.txt", folder + "/briefkopf.txt", stranger) &&
                PlantLink(own + "/logo.bmp", folder + "/logo.bmp", stranger);
       },
       false,
       false,
       {{"briefkopf.txt", SaveRefusal::OtherUsersLink}, {"logo.bmp", SaveRefusal::OtherUsersLink}}},
      {"another user's logo beside the user's own lines",
       0,
       [&](const QString& folder, const QString&) {
         return PlantFile(folder + "/briefkopf.txt", lines, nobody->uid, nobody->gid, 0644) &&
                PlantFile(folder + "/logo.bmp", picture, kStrangerUid, kStrangerUid, 0644);
       },
       true,
       false,
       {{"logo.bmp", SaveRefusal::OtherUsersFile}}},
      {"the user's own files", 0, filesOf(*nobody), true, true, {}},
      {"the user's own links to the user's own files",
       0,
       [&](const QString& folder, const QString& own) {
         return ownFiles(own) && PlantLink(own + "/briefkopf.txt", folder + "/briefkopf.txt", *nobody) &&
                PlantLink(own + "/logo.bmp", folder + "/logo.bmp", *nobody);
       },
       true,
       true,
       {}},
      {"the folder owner's files", kStrangerUid, filesOf(stranger), true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // The temporary folder is opened to others so that nobody can reach the folders inside it.
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const QString folder = dir.filePath("Rilvan4");
    const QString own = dir.filePath("eigen");
    ASSERT_TRUE(MakeFolder(folder, kSharedFolderMode, c.folderOwner, c.folderOwner));
    ASSERT_TRUE(MakeFolder(own, 0755, nobody->uid, nobody->gid));
    ASSERT_TRUE(c.place(folder, own));
    // The cases list bare names, and the folder is put in front so the expected text matches the
    // full paths the loader reports.
    QList<UnreadFile> told = c.told;
    for (UnreadFile& file : told) file.path = folder + u'/' + file.path;
    // Computed before the fork; the child sees its own copy through the by-reference capture.
    const QString expected = told.isEmpty() ? QString() : UnreadLetterheadText(told);
    // The body returns 0 when all three results match the case and 1 otherwise, after printing
    // what it saw to standard error.
    const int status = RunAs(*nobody, [&] {
      MemoryProfileStore store;
      RecordingUserMessages shown;
      AppServices loaded{store, shown};
      LoadBriefkopf(folder, loaded);
      QStringList said;
      for (const RecordingUserMessages::Message& message : shown.shown) said.append(message.text);
      const bool linesRead = loaded.briefkopf == QStringList{QStringLiteral("Ingenieurbüro Fremd")};
      const bool logoRead = loaded.logo.IsValid();
      // Refusals must arrive as exactly one message equal to the expected text, and nothing may be
      // shown when none are expected.
      const bool toldRight = expected.isEmpty() ? said.isEmpty() : said == QStringList{expected};
      if (linesRead == c.linesRead && logoRead == c.logoRead && toldRight) return 0;
      std::fprintf(stderr, "lines read: %d, logo read: %d, told: [%s]\n", linesRead, logoRead,
                   said.join(u'|').toUtf8().constData());
      return 1;
    });
    // Any other status, including -1 from RunAs, counts as a failure.
    EXPECT_EQ(status, 0);
  }
}

// The same through the program: a printout from the command line, as an unprivileged user whose
// history folder is shared by all and holds another user's history and letterhead, reads none of
// them, tells each once, and prints.
TEST(BriefkopfAtStartUp, AnotherUsersLetterheadIsToldOnceAsTheirHistoryIs) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  // CommandAs is empty when setpriv cannot be found.
  if (CommandAs(*nobody, RILVAN_BINARY, {}).isEmpty())
    GTEST_SKIP() << "no setpriv to start the program as another user";
  QTemporaryDir dir;
  const QProcessEnvironment environment = HeadlessEnvironment(dir);
  ASSERT_TRUE(MakeFolder(dir.path(), 0755, nobody->uid, nobody->gid));
  // Each folder is owned by nobody with mode 0700, so the program running as nobody can use it and
  // no one else can.
  for (const char* folder : {"data", "config", "runtime", "state"})
    ASSERT_TRUE(MakeFolder(dir.filePath(folder), 0700, nobody->uid, nobody->gid));
  const QString folder = dir.filePath("data/Rilvan4");
  // The history folder is made shared by all, like the folder in the case table above.
  ASSERT_TRUE(MakeSharedFolder(folder));
  const QString history = folder + "/recent.txt";
  const QString lines = folder + "/briefkopf.txt";
  const QString logo = folder + "/logo.bmp";
  // The stranger's history, letterhead lines and logo are all planted in the shared folder.
  ASSERT_TRUE(PlantFile(history, "[K][fremd]\r\nEOF", kStrangerUid, kStrangerUid, 0644));
  ASSERT_TRUE(PlantFile(lines, "Ingenieurb\xfcro Fremd\r\n", kStrangerUid, kStrangerUid, 0644));
  ASSERT_TRUE(PlantFile(logo, SmallBmp(), kStrangerUid, kStrangerUid, 0644));
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));

  QProcess rilvan;
  rilvan.setProcessEnvironment(environment);
  rilvan.setWorkingDirectory(dir.path());
  // The switch /p asks the program to print the sample run; setpriv starts it as nobody with no
  // extra groups.
  const QStringList command = CommandAs(*nobody, RILVAN_BINARY, {"/p", runPath});
  rilvan.start(command.first(), command.mid(1));
  const HeadlessPrint run = WaitForHeadless(rilvan, kHeadlessPrintMs);

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.constData();
  // The printout appears as a PDF beside the run file, so the refused files do not stop printing.
  EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
  // A message on standard error carries the program's name in front and has its line breaks
  // flattened to spaces.
  const auto toldLine = [](const QString& text) { return ("Rilvan: " + text).toUtf8().replace('\n', ' '); };
  const QByteArray letterhead = toldLine(
      UnreadLetterheadText({{lines, SaveRefusal::OtherUsersFile}, {logo, SaveRefusal::OtherUsersFile}}));
  // Both refused letterhead files are told together in a single line that appears exactly once.
  EXPECT_EQ(run.err.count(letterhead), 1) << run.err.constData();
  EXPECT_EQ(run.err.count(toldLine(UnreadHistoryText(history, SaveRefusal::OtherUsersFile))), 1)
      << run.err.constData();
  // The stranger's letterhead is left byte for byte as it was.
  EXPECT_EQ(ReadBytes(lines), "Ingenieurb\xfcro Fremd\r\n");
}
