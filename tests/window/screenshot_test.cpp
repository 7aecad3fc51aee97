// The screenshot command renders the table window as the client shows it on a
// screen of the given size: the skin frame with its white caption around the
// table on a large screen, the bare table filling a small one.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace {

QImage Shot(const std::string& size, const QTemporaryDir& dir) {
  const std::string out = dir.filePath(QString::fromStdString(size + ".png")).toStdString();
  const std::string command = std::string(MJ_SCREENSHOT_TOOL) + " " + size + " '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return QImage(QString::fromStdString(out));
}

int WhitePixels(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += QColor(img.pixel(x, y)).lightness() > 230;
  return n;
}

TEST(ScreenshotTest, ALargeScreenShowsTheFrameAndTheCaption) {
  QTemporaryDir dir;
  const QImage img = Shot("1280x1024", dir);
  ASSERT_FALSE(img.isNull());
  // 15,600 x 11,940 twips.
  EXPECT_EQ(img.size(), QSize(1040, 796));
  // The caption "Velmora麻将" in white on the title strip, beside the icon.
  EXPECT_GT(WhitePixels(img, QRect(20, 2, 100, 16)), 20);
  // The side strips are the skin's, not the table's: the same colour down the
  // whole left edge, unlike the table area beside it.
  const QRgb edge = img.pixel(3, 100);
  for (int y = 100; y < 700; y += 50) EXPECT_EQ(img.pixel(3, y), edge) << y;
}

TEST(ScreenshotTest, ASmallScreenIsFilledByTheTable) {
  QTemporaryDir dir;
  const QImage img = Shot("800x600", dir);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(800, 600));
  // No title strip: the top rows are the small table background's.
  EXPECT_EQ(WhitePixels(img, QRect(20, 2, 100, 16)), 0);
}

}  // namespace
