// The Qt pictures with the program's own compiled pictures: loaded with their
// size only and decoded when first painted or read, then showing exactly what
// Qt's own decoding shows; the large opaque ones painted where they lie in the
// program; a composed picture painted from its pieces as it would be made.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "picture_resources.h"  // the compiled pictures
#include "platform/controls.h"
#include "platform/picture.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_pictures_test_access.h"
#include "platform/qt/qt_windows.h"
#include "support/offscreen_app.h"

namespace {

using plat::qtb::PictureDecoded;

class QtPicturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::OffscreenApp();
    InitPictureResources();
  }
};

// Qt's own decoding of a compiled picture, in the pixels the painter uses.
QImage QtDecoded(const std::string& source) {
  const QImage img(QString::fromStdString(":/res/" + source));
  return img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               : img.convertToFormat(QImage::Format_RGB32);
}

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(QtPicturesTest, APictureIsDecodedWhenFirstShownAndThenShowsWhatQtDecodes) {
  for (const char* source : {"DESIGN/mascot", "GIF/201", "GIF/123"}) {
    SCOPED_TRACE(source);
    const std::string s(source);
    const std::size_t slash = s.find('/');
    const plat::PictureRef p = s.substr(0, slash) == "GIF"
                                   ? plat::LoadResourcePicture("GIF", std::stoi(s.substr(slash + 1)))
                                   : plat::LoadDesignPicture(s.substr(slash + 1));
    ASSERT_NE(p, nullptr);
    const QImage want = QtDecoded(source);
    EXPECT_EQ(QSize(p->Width(), p->Height()), want.size());
    // Loading it again shares it; neither load decoded anything.
    EXPECT_EQ(s.substr(0, 3) == "GIF" ? plat::LoadResourcePicture("GIF", std::stoi(s.substr(slash + 1)))
                                      : plat::LoadDesignPicture(s.substr(slash + 1)),
              p);
    EXPECT_FALSE(PictureDecoded(p.get()));
    const QImage* made = plat::qtb::ImageOf(p.get());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(PictureDecoded(p.get()));
    EXPECT_TRUE(*made == want);
    EXPECT_EQ(p->PixelAt(want.width() / 2, want.height() / 2), want.pixel(want.width() / 2, want.height() / 2));
  }
}

TEST_F(QtPicturesTest, AHiddenImagesPictureWaitsUntilTheImageIsShownAndThenPaintsRight) {
  plat::Form f("Later");
  f.Move(0, 0, 200 * 15, 200 * 15);
  auto& img = f.Add(std::make_unique<plat::Image>("Logo"));
  img.SetPicture(plat::LoadResourcePicture("GIF", 124));  // 82 x 80, opaque in its middle
  img.Move(30 * 15, 40 * 15, img.Width(), img.Height());
  img.SetVisible(false);
  f.Show();
  QWidget* w = plat::qtb::WidgetOf(f);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Pump();
  EXPECT_FALSE(PictureDecoded(img.Picture().get())) << "a hidden image is not painted";
  img.SetVisible(true);
  Pump();
  EXPECT_TRUE(PictureDecoded(img.Picture().get()));
  const QImage shown = w->screen()->grabWindow(w->winId()).toImage();
  const QImage want = QtDecoded("GIF/124");
  const QColor on = shown.pixelColor(30 + 41, 40 + 40);
  const QColor expected = QColor::fromRgba(want.convertToFormat(QImage::Format_ARGB32).pixel(41, 40));
  ASSERT_EQ(expected.alpha(), 255);
  EXPECT_EQ(on.rgb(), expected.rgb());
  f.Hide();
}

TEST_F(QtPicturesTest, LargeOpaquePicturesArePaintedWhereTheyLieInTheProgram) {
  for (const char* name : {"table1024", "table800", "score"}) {
    SCOPED_TRACE(name);
    const plat::PictureRef p = plat::LoadDesignPicture(name);
    ASSERT_NE(p, nullptr);
    const QImage* img = plat::qtb::ImageOf(p.get());
    ASSERT_NE(img, nullptr);
    ASSERT_FALSE(img->isNull());
    const QResource res(QString::fromLatin1(":/res/DESIGN/") + QString::fromLatin1(name));
    const uchar* begin = res.data();
    const uchar* end = begin + res.size();
    EXPECT_TRUE(img->constBits() >= begin && img->constBits() < end) << "not copied out of the program";
    // Byte for byte what Qt's own reading of the file gives, the fourth byte
    // of each pixel included.
    const QImage want = QtDecoded(std::string("DESIGN/") + name);
    ASSERT_EQ(img->size(), want.size());
    ASSERT_EQ(img->format(), QImage::Format_RGB32);
    for (int y = 0; y < want.height(); ++y)
      ASSERT_EQ(std::memcmp(img->constScanLine(y), want.constScanLine(y), 4 * std::size_t(want.width())), 0)
          << "row " << y;
  }
}

// The composing of the platform layer itself, pixel by pixel, as the reference.
class ReferenceProvider : public plat::PictureProvider {
 public:
  plat::PictureRef Load(std::string_view, std::string_view) override { return nullptr; }
  plat::PictureRef Decode(const std::vector<uint8_t>&, const std::string&) override { return nullptr; }
};

TEST_F(QtPicturesTest, AComposedPictureIsPaintedFromItsPiecesAsItWouldBeMade) {
  const plat::PictureRef skin = plat::LoadDesignPicture("skin");  // 46 x 220, opaque
  ASSERT_NE(skin, nullptr);
  const int w = 120, h = 90;
  // A frame as the skin frame draws it: once, then over itself after a resize.
  const std::vector<plat::PicturePiece> first = {{skin, 0, 0, 8, 20, 0, 0, 8, 20}, {skin, 8, 0, 8, 20, 8, 0, 60, 20}};
  const std::vector<plat::PicturePiece> second = {{skin, 0, 20, 8, 192, 0, 20, 8, h - 28},
                                                  {skin, 38, 20, 8, 192, w - 8, 20, 8, h - 28},
                                                  {skin, 8, 212, 8, 8, 8, h - 8, w - 16, 8}};
  const plat::PictureRef below = plat::ComposePicture(w, h, nullptr, first, "frame 1");
  const plat::PictureRef frame = plat::ComposePicture(w, h, below, second, "frame 2");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width(), w);
  EXPECT_EQ(frame->Height(), h);

  // Painted from its pieces: nothing is made, neither it nor what lies below.
  QImage painted(w + 10, h + 10, QImage::Format_ARGB32_Premultiplied);
  painted.fill(QColor(0, 0, 128));
  {
    QPainter p(&painted);
    plat::qtb::DrawPicture(p, QPointF(5, 5), frame.get());
  }
  EXPECT_FALSE(PictureDecoded(frame.get()));
  EXPECT_FALSE(PictureDecoded(below.get()));

  // The same as painting the made picture, and each pixel as the reference composes it.
  QImage fromMade(w + 10, h + 10, QImage::Format_ARGB32_Premultiplied);
  fromMade.fill(QColor(0, 0, 128));
  {
    QPainter p(&fromMade);
    p.drawImage(QPointF(5, 5), *plat::qtb::ImageOf(frame.get()));
  }
  EXPECT_TRUE(PictureDecoded(frame.get()));
  EXPECT_FALSE(PictureDecoded(below.get())) << "its pieces were taken over";
  EXPECT_TRUE(painted == fromMade);
  ReferenceProvider reference;
  const plat::PictureRef want = reference.Compose(w, h, reference.Compose(w, h, nullptr, first, "r1"), second, "r2");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(frame->PixelAt(x, y), want->PixelAt(x, y)) << x << "," << y;
}

}  // namespace
