#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/Briefkopf.h"

namespace {

// A small picture as a Windows BMP file.
QByteArray SmallBmp() {
  QImage image(6, 2, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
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
  const QString path = dir.filePath(kBriefkopfDatei);
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadBriefkopf(path), c.lines) << c.what;
  }
  EXPECT_TRUE(ReadBriefkopf(dir.filePath("fehlt.txt")).isEmpty());
}

TEST_F(BriefkopfTest, LoadFillsLinesAndLogoFromTheFolder) {
  WriteBytes(dir.filePath("briefkopf.txt"), "Stadtbauamt\r\nTiefbau\r\n");
  WriteBytes(dir.filePath("logo.bmp"), SmallBmp());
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
  WriteBytes(dir.filePath("logo.bmp"), SmallBmp().left(40));
  LoadBriefkopf(dir.path(), services);
  EXPECT_EQ(services.briefkopf, QStringList({"Stadtbauamt"}));
  EXPECT_FALSE(services.logo.IsValid()) << "a cut picture is no logo";
}
