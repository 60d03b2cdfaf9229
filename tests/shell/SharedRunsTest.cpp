// A printout from the command line of a run in a folder that is sticky and writable by all: a run
// is read only where no other user's link leads to it, and its printout and editing state are
// written into the folder it was read in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "FolderEntries.h"
#include "HeadlessPrintAs.h"
#include "SharedFolder.h"
#include "TestSupport.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";

struct SharedRunCase {
  const char* what;
  // Puts what the case names into the shared folder "tmp"; the user's own run lies in "eigen".
  std::function<bool(const QTemporaryDir& dir)> place;
  const char* printed;  // the path given to "/p", in the test's folder
  bool read;
};

}  // namespace

// The steps of the leak: another user links a name in a shared folder to a run in the user's
// private folder, or a folder there to that folder, and waits for the user to print it. Nothing
// is read through such a link, nothing is written beside it, and the printout fails with the
// file and the cause. A colleague's run itself is read and printed beside it.
TEST(SharedRuns, ARunIsReadThroughNoOtherUsersLinkAndPrintedInItsOwnFolder) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links and files to other users";
  const SharedRunCase cases[] = {
      {"a stranger's link in the run's place",
       [](const QTemporaryDir& dir) {
         return PlantLink(dir.filePath("eigen/geheim.exp"), dir.filePath("tmp/lauf.exp"), kStrangerUid,
                          kStrangerUid);
       },
       "tmp/lauf.exp", false},
      {"a stranger's link to the run's folder",
       [](const QTemporaryDir& dir) {
         return PlantLink(dir.filePath("eigen"), dir.filePath("tmp/ordner"), kStrangerUid, kStrangerUid);
       },
       "tmp/ordner/geheim.exp", false},
      {"a stranger's run",
       [](const QTemporaryDir& dir) {
         return CopySampleTo(kSample, dir.filePath("tmp/lauf.exp")) &&
                ::lchown(QFile::encodeName(dir.filePath("tmp/lauf.exp")).constData(), kStrangerUid,
                         kStrangerUid) == 0;
       },
       "tmp/lauf.exp", true},
  };
  for (const SharedRunCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(MakeSharedFolder(dir.filePath("tmp")) && MakeFolder(dir.filePath("eigen"), 0700));
    const QString secret = dir.filePath("eigen/geheim.exp");
    ASSERT_TRUE(CopySampleTo(kSample, secret) && GiveAway(dir.filePath("eigen"), *nobody));
    ASSERT_TRUE(c.place(dir));
    const QStringList shared = Entries(dir.filePath("tmp"));
    const QString path = dir.filePath(c.printed);

    const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, path, kHangMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(Entries(dir.filePath("eigen")), QStringList{"geheim.exp"})
        << "nothing written beside the secret";
    if (c.read) {
      EXPECT_EQ(run.exitCode, 0) << run.err.constData();
      EXPECT_TRUE(QFile::exists(path + ".pdf"));
      EXPECT_TRUE(QFile::exists(path + ".zi4"));
      continue;
    }
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(Entries(dir.filePath("tmp")), shared) << "no printout, no editing state";
    const QByteArray told = run.out + run.err;
    EXPECT_TRUE(told.contains(QFile::encodeName(path))) << told.constData();
    EXPECT_TRUE(told.contains("konnte nicht geöffnet werden")) << "the run is not read: " << told.constData();
    EXPECT_TRUE(told.contains("Verweis eines anderen Benutzers")) << told.constData();
  }
}
