// The compiled picture resources: every id the design lists is present at its
// design size and nothing else is, the tile pictures follow the index rule,
// and the forms' own pictures load with the sizes and properties their code
// relies on (balloon shapes cut by a key colour, stretchable skin pieces).
#include "picture_resources.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

QImage Gif(int id) { return QImage(QStringLiteral(":/res/GIF/%1").arg(id)); }
QImage Design(const char* name) { return QImage(QStringLiteral(":/res/DESIGN/%1").arg(QString::fromLatin1(name))); }

struct IdRange {
  int first;
  int count;
  int width;
  int height;
  const char* what;
};

// The picture resources with the sizes the design gives them.
const std::vector<IdRange> kSizedRanges = {
    {101, 2, 48, 30, "send button"},
    {103, 18, 55, 31, "function buttons, full scale"},
    {123, 3, 82, 80, "logo and level-change pictures"},
    {126, 4, 77, 77, "compass dials"},
    {141, 15, 50, 71, "claim buttons"},
    {156, 3, 70, 28, "sixth claim button"},
    {161, 16, 50, 56, "dice faces and rolling frames"},
    {191, 10, 85, 90, "male faces"},
    {201, 36, 50, 58, "own lying tiles"},
    {237, 36, 59, 46, "left seat's lying tiles"},
    {273, 36, 34, 37, "top seat's lying tiles"},
    {309, 36, 59, 46, "right seat's lying tiles"},
    {345, 36, 50, 77, "own standing tiles"},
    {381, 18, 43, 24, "function buttons, small scale"},
    {401, 10, 85, 90, "female faces"},
    {450, 2, 55, 31, "prop-store button"},
    {600, 6, 24, 24, "small dice"},
};
// Listed without one exact size: the dialog pictures (64 x 26 or 70 x 29) and
// the operation word pictures.
const IdRange kDialogRange{130, 8, 0, 0, "dialog pictures"};
const IdRange kWordRange{183, 8, 0, 0, "operation words"};

QSet<int> ListedIds() {
  QSet<int> ids;
  std::vector<IdRange> all = kSizedRanges;
  all.push_back(kDialogRange);
  all.push_back(kWordRange);
  for (const IdRange& r : all) {
    for (int i = 0; i < r.count; ++i) ids.insert(r.first + i);
  }
  return ids;
}

// Share of the opaque pixels that look like an ivory tile face or a green back.
struct Shares {
  double ivory = 0;
  double green = 0;
};

Shares ColourShares(const QImage& img) {
  int opaque = 0;
  int ivory = 0;
  int green = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.alpha() < 200) continue;
      ++opaque;
      if (c.red() > 200 && c.green() > 190 && c.blue() > 150) ++ivory;
      if (c.green() > c.red() + 30 && c.green() > c.blue()) ++green;
    }
  }
  if (opaque == 0) return {};
  return {double(ivory) / opaque, double(green) / opaque};
}

TEST(PictureResources, EveryListedIdLoadsAtItsDesignSize) {
  for (const IdRange& r : kSizedRanges) {
    for (int id = r.first; id < r.first + r.count; ++id) {
      SCOPED_TRACE(testing::Message() << r.what << ", id " << id);
      const QImage img = Gif(id);
      ASSERT_FALSE(img.isNull());
      EXPECT_EQ(img.size(), QSize(r.width, r.height));
    }
  }
  // Dialog pictures come in the two listed sizes; a normal and its hover
  // picture share theirs.
  for (int id = kDialogRange.first; id < kDialogRange.first + kDialogRange.count; ++id) {
    SCOPED_TRACE(testing::Message() << "dialog picture " << id);
    const QImage img = Gif(id);
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(img.size() == QSize(64, 26) || img.size() == QSize(70, 29)) << img.width() << "x" << img.height();
  }
  EXPECT_EQ(Gif(130).size(), Gif(131).size());
  EXPECT_EQ(Gif(132).size(), Gif(133).size());
  for (int id = kWordRange.first; id < kWordRange.first + kWordRange.count; ++id) {
    EXPECT_FALSE(Gif(id).isNull()) << "word picture " << id;
  }
}

TEST(PictureResources, HoldsExactlyTheListedIds) {
  const QSet<int> listed = ListedIds();
  EXPECT_EQ(listed.size(), 303);
  QSet<int> present;
  for (const QString& name : QDir(QStringLiteral(":/res/GIF")).entryList(QDir::Files)) {
    bool ok = false;
    const int id = name.toInt(&ok);
    EXPECT_TRUE(ok) << "unexpected resource name " << name.toStdString();
    present.insert(id);
  }
  EXPECT_EQ(present, listed);
  // The table entry "1500" names no picture, and neither do the gaps of the list.
  for (int missing : {1500, 121, 122, 138, 139, 140, 159, 160, 177, 182, 399, 400, 452, 606}) {
    EXPECT_TRUE(Gif(missing).isNull()) << missing;
  }
}

struct TileSample {
  int set;
  int suitBit;  // 1 honours, 2 条, 4 万, 8 筒
  int rank;
  int id;
};

TEST(PictureResources, TilePicturesFollowTheIndexRule) {
  // id = 201 + 36 * set + 9 * BitIndex(suit bit) + rank - 1.
  const std::vector<TileSample> faces = {
      {0, 1, 1, 201},                                                  // east wind, own lying
      {0, 1, 5, 205},                                                  // red dragon
      {0, 2, 1, 210}, {1, 2, 1, 246}, {1, 1, 7, 243}, {2, 4, 7, 297},  // 7 万 of the top seat
      {3, 8, 5, 340}, {4, 1, 4, 348},                                  // north wind standing, the seat-wind draw's face
      {4, 8, 9, 380},                                                  // 9 筒 standing
  };
  const QSize setSize[5] = {{50, 58}, {59, 46}, {34, 37}, {59, 46}, {50, 77}};
  for (const TileSample& t : faces) {
    SCOPED_TRACE(testing::Message() << "tile id " << t.id);
    const QImage img = Gif(t.id);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), setSize[t.set]);
    const Shares s = ColourShares(img);
    EXPECT_GT(s.ivory, 0.35) << "a face shows ivory";
  }
  // Index 7 (standing back) and 8 (lying back) of every set are green backs.
  for (int set = 0; set < 5; ++set) {
    for (int index : {7, 8}) {
      const int id = 201 + 36 * set + index;
      SCOPED_TRACE(testing::Message() << "back id " << id);
      const QImage img = Gif(id);
      ASSERT_FALSE(img.isNull());
      EXPECT_EQ(img.size(), setSize[set]);
      const Shares s = ColourShares(img);
      EXPECT_GT(s.green, 0.55) << "a back shows green";
      EXPECT_LT(s.ivory, 0.32);
    }
  }
}

TEST(PictureResources, PicturesOfOneRoleAreDistinct) {
  auto expectDistinct = [](const std::vector<int>& ids, const char* what) {
    for (size_t i = 0; i < ids.size(); ++i) {
      for (size_t j = i + 1; j < ids.size(); ++j) {
        EXPECT_NE(Gif(ids[i]), Gif(ids[j])) << what << ": " << ids[i] << " and " << ids[j];
      }
    }
  };
  for (int set = 0; set < 5; ++set) {
    std::vector<int> ids;
    for (int index = 0; index < 36; ++index) ids.push_back(201 + 36 * set + index);
    expectDistinct(ids, "tiles of one set");
  }
  std::vector<int> faces;
  for (int i = 0; i < 10; ++i) faces.push_back(191 + i);
  for (int i = 0; i < 10; ++i) faces.push_back(401 + i);
  expectDistinct(faces, "faces");
  expectDistinct({126, 127, 128, 129}, "compass dials");
  expectDistinct({161, 162, 163, 164, 165, 166}, "dice faces");
  expectDistinct({600, 601, 602, 603, 604, 605}, "small dice");
  expectDistinct({183, 184, 185, 186, 187, 188, 189, 190}, "operation words");
  // Every hover picture differs from its normal picture.
  for (int id = 101; id <= 119; id += 2) expectDistinct({id, id + 1}, "button hover");
  for (int id = 381; id <= 397; id += 2) expectDistinct({id, id + 1}, "small button hover");
  expectDistinct({450, 451}, "prop-store hover");
  expectDistinct({141, 142, 143}, "claim button states");
}

struct DesignPicture {
  const char* name;
  int width;
  int height;
};

TEST(PictureResources, DesignPicturesLoadAtTheirDesignSizes) {
  const std::vector<DesignPicture> sized = {
      {"table1024", 1024, 768},  {"table800", 800, 600},    {"ready", 142, 158},       {"tile", 52, 59},
      {"clock", 81, 38},         {"dealer", 71, 25},        {"compass", 77, 77},       {"mascot", 82, 80},
      {"dicesign", 80, 29},      {"wealthsign", 80, 29},    {"smalldie", 24, 24},      {"die", 20, 20},
      {"speak0", 112, 112},      {"speak1", 112, 112},      {"speak2", 112, 112},      {"shuffle", 185, 35},
      {"location", 394, 39},     {"bank", 55, 31},          {"balloon0", 174, 92},     {"balloon1", 198, 92},
      {"balloon2", 208, 104},    {"balloon3", 208, 104},    {"skin", 46, 220},         {"close1", 16, 16},
      {"close2", 16, 16},        {"close3", 16, 16},        {"min1", 16, 16},          {"min2", 16, 16},
      {"min3", 16, 16},          {"tilepointer", 32, 32},   {"talk", 319, 181},        {"phrases", 320, 180},
      {"sound", 220, 330},       {"soundcaption0", 91, 35}, {"soundcaption1", 91, 35}, {"soundcaption2", 91, 35},
      {"soundcaption3", 91, 35}, {"score", 647, 471},       {"hero", 655, 454},
  };
  for (const DesignPicture& d : sized) {
    SCOPED_TRACE(d.name);
    const QImage img = Design(d.name);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(d.width, d.height));
  }
  // Sizes of our own choosing.
  for (const char* name : {"icon", "pointer", "scorepointer", "quit"}) {
    EXPECT_FALSE(Design(name).isNull()) << name;
  }
}

struct BalloonWindow {
  const char* name;
  int labelLeft;  // the text label's place inside the window, in pixels
  int labelTop;
};

TEST(PictureResources, BalloonWindowsHaveACleanKeyColourOutside) {
  // Label places are (260, 180), (570, 350), (450, 620) and (270, 470) twips,
  // 2,100 x 750 twips in size; 15 twips to the pixel.
  const std::vector<BalloonWindow> balloons = {
      {"balloon0", 260 / 15, 180 / 15},
      {"balloon1", 570 / 15, 350 / 15},
      {"balloon2", 450 / 15, 620 / 15},
      {"balloon3", 270 / 15, 470 / 15},
  };
  for (const BalloonWindow& b : balloons) {
    SCOPED_TRACE(b.name);
    const QImage img = Design(b.name);
    ASSERT_FALSE(img.isNull());
    EXPECT_FALSE(img.hasAlphaChannel());
    const QRgb key = img.pixel(0, 0);
    // The phrase's label lies wholly inside the balloon.
    for (int y = b.labelTop; y <= b.labelTop + 50 && y < img.height(); ++y) {
      for (int x = b.labelLeft; x <= b.labelLeft + 140 && x < img.width(); ++x) {
        ASSERT_NE(img.pixel(x, y), key) << "label pixel " << x << "," << y << " is outside";
      }
    }
    // Each of the other corners is outside too, and no pixel is a blend of the
    // key and the balloon (it would stay in the window as a coloured fringe).
    EXPECT_EQ(img.pixel(img.width() - 1, 0), key);
    EXPECT_EQ(img.pixel(0, img.height() - 1), key);
    EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), key);
    int outside = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if (c == key) {
          ++outside;
          continue;
        }
        const int d =
            std::abs(qRed(c) - qRed(key)) + std::abs(qGreen(c) - qGreen(key)) + std::abs(qBlue(c) - qBlue(key));
        ASSERT_GT(d, 150) << "fringe pixel at " << x << "," << y;
      }
    }
    EXPECT_GT(outside, 0);
  }
}

TEST(PictureResources, SkinEdgePiecesStretchCleanly) {
  // The frame stretches its edge pieces: each must be uniform along its stretch.
  const QImage skin = Design("skin");
  ASSERT_EQ(skin.size(), QSize(46, 220));
  struct Piece {
    int left, top, width, height;
    bool horizontal;  // stretched left to right
  };
  const Piece pieces[] = {
      {8, 0, 8, 20, true},      // top edge (120, 0) 120 x 300 twips
      {8, 212, 8, 8, true},     // bottom edge (120, 3180) 120 x 120
      {0, 20, 8, 192, false},   // left edge (0, 300) 120 x 2880
      {38, 20, 8, 192, false},  // right edge (570, 300)
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(testing::Message() << "piece at " << p.left << "," << p.top);
    for (int y = p.top; y < p.top + p.height; ++y) {
      for (int x = p.left; x < p.left + p.width; ++x) {
        const QRgb first = p.horizontal ? skin.pixel(p.left, y) : skin.pixel(x, p.top);
        ASSERT_EQ(skin.pixel(x, y), first) << x << "," << y;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InitPictureResources();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
