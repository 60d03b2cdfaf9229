/*
 * Checks CLabel by rendering it over a marker colour and reading pixels back. It covers the
 * gradient band split computed by GradientBands, solid, transparent and flashing backgrounds, and
 * the font and frame setters that return the label for chaining. Link clicks go to an opener set
 * on the label, so the tests record which URL would be opened instead of handing it to the system.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include "TestSupport.h"
#include "app/GradientBand.h"
#include "app/ui/Label.h"
#include "platform/ColorRef.h"
#include "platform/ui/QtColor.h"

namespace {

// Magenta is the marker: any pixel still this colour after rendering was not painted by the label.
const QColor kUntouched(255, 0, 255);

// The label as it paints itself, on top of a marker colour that shows where it painted
// nothing.
QImage Render(CLabel& label) {
  // The size is clamped to at least 1, because a label resized to zero still needs an image to
  // render into.
  QImage image(std::max(1, label.width()), std::max(1, label.height()), QImage::Format_RGB32);
  image.fill(kUntouched);
  label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

QColor Pixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

// The smallest rectangle around the dark pixels; empty when there are none.
QRect DarkArea(const QImage& image) {
  // Each dark pixel is united in as a 1x1 rectangle. A lightness below 100 counts as text on the
  // white backgrounds these tests set.
  QRect area;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).lightness() < 100) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

bool HasDarkPixel(const QImage& image) {
  return !DarkArea(image).isEmpty();
}

void Click(CLabel& label) {
  // Only a press is sent, at (2,2) inside the label; the link tests expect this press alone to
  // open the link.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &press);
}

class LabelLinkTest : public ::testing::Test {
 protected:
  // The opener records the URL and reports success, so each test reads `opened` to see which URLs
  // reached it.
  LabelLinkTest() {
    label.resize(200, 20);
    label.SetLinkOpener([this](const QUrl& url) {
      opened.append(url.toString());
      return true;
    });
  }

  CLabel label{"https://www.example.com"};
  QStringList opened;
};

}  // namespace

// Worked numbers for band i of 40: red is 5*i, green is 5*i/2 in integer division and blue is i.
// For i = 3 that gives (15, 7, 3).
TEST(GradientBands, CountWidthAndColours) {
  // 40 pixels: 40 bands of 1 pixel; red steps by 5, green by 2.5 (whole parts), blue by 1.
  const std::vector<GradientBand> narrow = GradientBands(0, 40, RgbColor(0, 0, 0), RgbColor(200, 100, 40));
  ASSERT_EQ(narrow.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(narrow[i], (GradientBand{i, i + 1, RgbColor(5 * i, 5 * i / 2, i)})) << i;
  }

  // 250 pixels: 100 bands of 2 pixels, the last one taking the rest up to the right edge.
  const std::vector<GradientBand> wide = GradientBands(10, 250, RgbColor(200, 0, 0), RgbColor(0, 0, 0));
  ASSERT_EQ(wide.size(), 100u);
  EXPECT_EQ(wide.front(), (GradientBand{10, 12, RgbColor(200, 0, 0)}));
  EXPECT_EQ(wide[98], (GradientBand{206, 208, RgbColor(4, 0, 0)}));
  EXPECT_EQ(wide.back(), (GradientBand{208, 260, RgbColor(2, 0, 0)}));

  // One pixel: one band in the start colour.
  EXPECT_EQ(GradientBands(0, 1, 0x123456, 0xFFFFFF), (std::vector<GradientBand>{{0, 1, 0x123456}}));
}

// Both zero and negative widths give an empty list.
TEST(GradientBands, NoWidthGivesNoBands) {
  EXPECT_TRUE(GradientBands(0, 0, 0, 0xFFFFFF).empty());
  EXPECT_TRUE(GradientBands(5, -3, 0, 0xFFFFFF).empty());
}

// At 40 pixels each pixel column is its own band, matching the narrow case of GradientBands.
TEST(Label, GradientPaintsOneBandPerPixelWhenNarrow) {
  CLabel label;
  label.resize(40, 10);
  label.SetBackgroundColors(RgbColor(0, 0, 0), RgbColor(200, 100, 40), 1);
  const QImage image = Render(label);
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(Pixel(image, x, 5), QColor(5 * x, 5 * x / 2, x)) << x;
  }
}

// 300 pixels give 100 bands of 3 pixels, and band k has red 2k, so x = 299 has red 198. Rows 0 and
// 9 are both checked, so each band fills the whole height.
TEST(Label, GradientPaintsAHundredBandsWhenWide) {
  CLabel label;
  label.resize(300, 10);
  label.SetBackgroundColors(RgbColor(0, 0, 0), RgbColor(200, 0, 0), 1);
  const QImage image = Render(label);
  for (int x = 0; x < 300; ++x) {
    EXPECT_EQ(Pixel(image, x, 0).red(), 2 * (x / 3)) << x;
    EXPECT_EQ(Pixel(image, x, 9).red(), 2 * (x / 3)) << x;
  }
  // 250 pixels: bands of 2, the last from 198 to the right edge.
  label.resize(250, 10);
  const QImage wider = Render(label);
  EXPECT_EQ(Pixel(wider, 197, 5).red(), 196);
  EXPECT_EQ(Pixel(wider, 198, 5).red(), 198);
  EXPECT_EQ(Pixel(wider, 249, 5).red(), 198);
}

// With no background set, the label paints the palette colour of its background role. A second
// colour of 0 and a mode of 0 give a solid fill. Transparency leaves the marker untouched.
TEST(Label, SolidBackgroundAndTransparency) {
  CLabel label;
  label.resize(30, 10);
  const QColor dialog = label.palette().color(label.backgroundRole());
  EXPECT_EQ(Pixel(Render(label), 15, 5), dialog);

  label.SetBackgroundColors(RgbColor(191, 255, 255), 0, 0);
  EXPECT_EQ(Pixel(Render(label), 15, 5), QColor(191, 255, 255));
  EXPECT_EQ(Pixel(Render(label), 29, 9), QColor(191, 255, 255));
  // Back to the dialog's colour, as the first-load dialog does with unmarked values.
  label.SetBackgroundColors(ToColorRef(dialog), 0, 0);
  EXPECT_EQ(Pixel(Render(label), 15, 5), dialog);

  label.SetTransparent(true);
  EXPECT_EQ(Pixel(Render(label), 15, 5), kUntouched);
}

// A 1-pixel border on each side of a 2-pixel width leaves a contents width of 0. Every pixel is
// then the border's WindowText colour, and no band is drawn.
TEST(Label, PaintsNothingWithoutWidth) {
  // The border takes the whole width: no client area to divide into bands.
  CLabel label("Text");
  label.SetBorder(true);
  label.resize(2, 20);
  ASSERT_EQ(label.contentsRect().width(), 0);
  label.SetBackgroundColors(RgbColor(255, 0, 0), RgbColor(250, 0, 0), 1);
  const QImage image = Render(label);
  ASSERT_EQ(label.contentsRect().width(), 0);
  const QColor border = label.palette().color(QPalette::WindowText);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(Pixel(image, x, y), border) << x << "," << y;
  }

  // A zero-width label rendered into a 1-pixel image leaves that pixel as the marker.
  CLabel zero("Text");
  zero.resize(0, 20);
  zero.SetBackgroundColors(RgbColor(255, 0, 0), RgbColor(250, 0, 0), 1);
  QImage target(1, 20, QImage::Format_RGB32);
  target.fill(kUntouched);
  zero.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
  EXPECT_EQ(Pixel(target, 0, 10), kUntouched);
}

// Bold black text on white is checked for dark pixels first, so the later checks show the flashing
// effect rather than an empty label.
TEST(Label, TextColourAndFlashing) {
  CLabel label("XXXXXXXX");
  label.resize(120, 30);
  label.SetBackgroundColors(RgbColor(255, 255, 255), 0, 0).SetTextColor(0).SetBold(true);
  EXPECT_TRUE(HasDarkPixel(Render(label)));

  label.FlashText(true);
  EXPECT_TRUE(label.IsFlashing());
  EXPECT_FALSE(HasDarkPixel(Render(label)));  // first phase: the text is gone

  // Stopping the other kind of flashing ends it too, so the text cannot stay hidden.
  label.FlashBackground(false);
  EXPECT_FALSE(label.IsFlashing());
  EXPECT_EQ(label.GetFlashKind(), CLabel::kNoFlash);
  EXPECT_TRUE(HasDarkPixel(Render(label)));
}

// In its first phase, background flashing paints the palette background in place of the colour
// that was set.
TEST(Label, FlashingBackgroundShowsTheDialogColourInItsFirstPhase) {
  CLabel label;
  label.resize(30, 10);
  label.SetBackgroundColors(RgbColor(191, 255, 255), 0, 0).FlashBackground(true);
  EXPECT_EQ(Pixel(Render(label), 15, 5), label.palette().color(label.backgroundRole()));
  label.FlashBackground(false);
  EXPECT_EQ(Pixel(Render(label), 15, 5), QColor(191, 255, 255));
}

// SetPointSize(0) leaves the earlier 14 in place, so zero does not change the size.
TEST(Label, SettersChainAndKeepTheirValues) {
  CLabel label("a");
  CLabel& same = label.SetTextColor(0x00FF00)
                     .SetHighlightColor(0xFF)
                     .SetItalic(true)
                     .SetUnderline(true)
                     .SetPointSize(14)
                     .SetPointSize(0)
                     .SetFaceName("Liberation Sans")
                     .SetRaised3D(true, true)
                     .SetLinkTarget("https://example.com");
  EXPECT_EQ(&same, &label);
  EXPECT_EQ(label.TextColor(), 0x00FF00);
  EXPECT_TRUE(label.font().italic());
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.font().pointSize(), 14);
  EXPECT_EQ(label.font().family(), "Liberation Sans");
  EXPECT_EQ(label.LinkTarget(), "https://example.com");
  label.SetBorder(true);
  EXPECT_EQ(label.frameShape(), QFrame::Box);
  label.SetBorder(false).SetSunken(true);
  EXPECT_EQ(label.frameShadow(), QFrame::Sunken);
}

// SetLogFont replaces the whole font, so the earlier SetBold(false) does not lower the bold weight
// of the font passed in.
TEST(Label, WholeFontAndLinkCursor) {
  CLabel label("a");
  QFont font("Liberation Serif");
  font.setPointSize(17);
  font.setItalic(true);
  font.setWeight(QFont::Bold);
  CLabel& same = label.SetBold(false).SetLogFont(font).SetLinkCursor(QCursor(Qt::PointingHandCursor));
  EXPECT_EQ(&same, &label);
  EXPECT_EQ(label.font().family(), "Liberation Serif");
  EXPECT_EQ(label.font().pointSize(), 17);
  EXPECT_TRUE(label.font().italic());
  EXPECT_EQ(label.font().weight(), QFont::Bold);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

// The 160x160 label has its middle at 80. The rotated text must end at or above row 80 and reach
// column 60 or beyond, so it runs upward from the middle.
TEST(Label, RotatedTextRunsUpFromTheMiddle) {
  CLabel label("XXXXXXXX");
  label.resize(160, 160);
  label.SetBackgroundColors(RgbColor(255, 255, 255), 0, 0).SetTextColor(0).SetBold(true);
  const QRect flat = DarkArea(Render(label));
  ASSERT_FALSE(flat.isEmpty());
  EXPECT_GT(flat.width(), flat.height());

  // 90 degrees counter-clockwise, starting at the middle of the label.
  EXPECT_EQ(&label.SetRotation(90, true), &label);
  const QRect turned = DarkArea(Render(label));
  ASSERT_FALSE(turned.isEmpty());
  EXPECT_GT(turned.height(), turned.width());
  EXPECT_LE(turned.bottom(), 80);
  EXPECT_GE(turned.right(), 60);

  // Switched off, the angle stays unused.
  label.SetRotation(90, false);
  EXPECT_EQ(DarkArea(Render(label)), flat);
}

// Without a target the label text is opened; once a target is set, the target is opened instead.
TEST_F(LabelLinkTest, WebLinkWithoutTargetOpensItsText) {
  label.SetWebLink(true, false);
  Click(label);
  EXPECT_EQ(opened, QStringList{"https://www.example.com"});

  label.SetLinkTarget("https://example.org/seite");
  Click(label);
  EXPECT_EQ(opened.last(), "https://example.org/seite");
}

// The plain address in the label text gets a "mailto:" prefix.
TEST_F(LabelLinkTest, MailLinkOpensANewMail) {
  label.SetLabelText("info@example.com").SetMailLink(true, false);
  Click(label);
  EXPECT_EQ(opened, QStringList{"mailto:info@example.com"});
}

// None of these texts or targets reaches the opener, whether the address stands in the label text
// or in the link target.
TEST_F(LabelLinkTest, UnsafeAddressesOpenNothing) {
  label.SetWebLink(true, false);
  for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "calc.exe", "cmd /c del *.*"}) {
    label.SetLabelText(text);
    Click(label);
  }
  label.SetLabelText("https://example.com").SetLinkTarget("file:///C:/Windows/notepad.exe");
  Click(label);
  EXPECT_TRUE(opened.isEmpty());
}

// With notification on, a click emits Notification with the label itself and the code 0x8200, and
// the opener is not called.
TEST_F(LabelLinkTest, NotifyingLabelTellsItsParentAndOpensNothing) {
  label.SetWebLink(true, true);
  QList<int> codes;
  QObject::connect(&label, &CLabel::Notification, [&](CLabel* sender, int code) {
    EXPECT_EQ(sender, &label);
    codes.append(code);
  });
  Click(label);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(codes, QList<int>{0x8200});
}

// A label that never had a link, or whose link was switched off again, opens nothing when clicked.
TEST_F(LabelLinkTest, PlainLabelOpensNothing) {
  Click(label);
  label.SetWebLink(true, false).SetWebLink(false, false);
  Click(label);
  EXPECT_TRUE(opened.isEmpty());
}
