/*
 * Checks that the splash dialog holds its waiting text, stays hidden until Create shows it as a
 * non-modal window wide enough for that text, and is hidden again by DestroyWindow.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "app/ui/SplashDlg.h"

TEST(SplashDlg, ShowsMomentBitteWhileALoadRuns) {
  CSplashDlg splash;
  auto* text = splash.findChild<QLabel*>("IDC_MOMENT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Moment bitte ...");
  EXPECT_FALSE(splash.isVisible());

  EXPECT_TRUE(splash.Create());
  EXPECT_TRUE(splash.isVisible());
  EXPECT_FALSE(splash.isModal());
  EXPECT_GE(splash.width(), text->fontMetrics().horizontalAdvance(text->text()));

  EXPECT_TRUE(splash.DestroyWindow());
  EXPECT_FALSE(splash.isVisible());
}
