// A speech balloon on the real Qt windows (offscreen), with the drawn balloon
// pictures: its window beside the top seat, cut to the balloon's shape, with
// the phrase painted inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "data/shared_state.h"
#include "data/startup_state.h"
#include "picture_resources.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "support/offscreen_app.h"
#include "window/main_form.h"
#include "window/speak_box.h"

namespace {

QApplication& App() {
  static bool pictures = (InitPictureResources(), true);
  (void)pictures;
  return testsupport::OffscreenApp();
}

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(SpeakBoxQt, BalloonBesideTheTopSeatIsShapedAndShowsThePhrase) {
  App();
  mj::ResetAllSharedState();
  mj::ScaleX = 1;
  mj::ScaleY = 1;
  auto table = std::make_unique<mj::TableWindow>();
  table->Move(150, 300);  // 10 and 20 pixels from the screen's corner
  table->Show();
  mj::CreateSpeakBox(2);
  mj::frmSpeakBox* box = mj::FindSpeakBox("speak2");
  ASSERT_NE(box, nullptr);
  box->showMe(2, "快点吧，快点吧！", 210, 8, 4, 2000);
  // Held at its full alpha: the fade runs on the real clock here.
  box->tmrFadeIn.SetEnabled(false);
  mj::SetFormAlpha(*box, 208);
  Pump();
  QWidget* w = plat::qtb::WidgetOf(*box);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Pump();

  // Beside the top seat: 6,150 x 1,050 twips into the table window.
  EXPECT_EQ(w->geometry(), QRect(410 + 10, 70 + 20, 208, 104));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_NEAR(w->windowOpacity(), 208 / 255.0, 0.01);

  // The window is cut to the balloon: the magenta corner is outside, the
  // middle inside, and the mask is what the picture's colours give.
  const QRegion mask = w->mask();
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_TRUE(mask.contains(QPoint(104, 52)));
  const QImage balloon(":/res/DESIGN/balloon2");
  ASSERT_FALSE(balloon.isNull());
  int outside = 0, wrong = 0;
  for (int y = 0; y < balloon.height(); ++y)
    for (int x = 0; x < balloon.width(); ++x) {
      const bool magenta = (balloon.pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu;
      outside += magenta;
      wrong += magenta == mask.contains(QPoint(x, y));
    }
  EXPECT_GT(outside, 100);
  EXPECT_EQ(wrong, 0);

  // The phrase is painted over the balloon in the label's area (30, 41).
  const std::string png = std::string(MJ_TEST_OUTPUT_DIR) + "/speak_box_top_seat.png";
  ASSERT_TRUE(plat::qtb::RenderFormToPng(*box, png.c_str()));
  const QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.size(), QSize(208, 104));
  int changed = 0;
  for (int y = 41; y < 41 + 50 && y < 104; ++y)
    for (int x = 30; x < 30 + 140 && x < 208; ++x)
      if ((shot.pixel(x, y) & 0xFFFFFFu) != (balloon.pixel(x, y) & 0xFFFFFFu)) ++changed;
  EXPECT_GT(changed, 50) << "no text in the label's area";

  mj::ResetAllSharedState();
  table.reset();
  Pump();
}

}  // namespace
